/*
 * Tests ScaleSuggestions against a ProcessorHarness. Parameters are set through the harness,
 * refresh reads the processor's state into the header, the analyse button and three pills, and
 * applySuggestion writes a pill's root and scale back as parameters. needsRefresh tells whether
 * anything the panel shows has changed since its last refresh. The tests cover the style's scales,
 * a detection that listens, ranks what was played and stops, and the analyse button's three
 * states. They also cover how style and scale changes move the results and the light, and the
 * copying of texts, lights and enabled states into PillButtons.
 */
#include "PanelTestSupport.h"
#include "ProcessorHarness.h"

#include "controls/PillButton.h"
#include "panels/ScaleSuggestions.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace
{
struct ScaleSuggestionsTest : ::testing::Test
{
    // Refreshing once at the start leaves needsRefresh false until something changes.
    ScaleSuggestionsTest() { panel.refresh(); }

    int value (const char* id)
    {
        // Choice parameters are stored as floats; rounding turns them back into indices.
        return juce::roundToInt (processor.getParameterState().getRawParameterValue (id)->load());
    }

    // Holds the notes for one 480-sample block, then releases them and runs another block so the
    // releases are processed too.
    void play (std::initializer_list<int> notes)
    {
        for (int n : notes)
            harness.noteOn (1, n, 100);
        harness.run (480);
        for (int n : notes)
            harness.noteOff (1, n);
        harness.run (480);
    }

    // Declaration order matters: the harness owns the processor, and the panel is built from it.
    ProcessorHarness harness;
    MarivelAudioProcessor& processor = harness.processor;
    ScaleSuggestions panel { processor };
};
} // namespace

TEST_F (ScaleSuggestionsTest, OffersTheStyleScalesInTheCurrentKey)
{
    harness.set ("style", 3);
    harness.set ("root", 9);
    harness.set ("scale", 13);
    ASSERT_TRUE (panel.needsRefresh());
    panel.refresh();
    EXPECT_EQ (panel.getHeaderText(), "GAMMES DU STYLE");
    EXPECT_FALSE (panel.isHeaderWarm());
    EXPECT_EQ (panel.getAnalyseText(), "ANALYSER");
    EXPECT_FALSE (panel.isAnalyseActive());

    const char* const texts[] = { u8"Phrygien dominant · mental, tension", u8"Mineure hongroise · dark",
                                  u8"Double harmonique · exotique" };
    // Scale 13 is the current one, so only the pill at index 1 is lit.
    const int scales[] = { 4, 13, 14 };
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ (panel.getPill (j).text, utf8 (texts[j]));
        EXPECT_TRUE (panel.getPill (j).valid);
        EXPECT_EQ (panel.getPill (j).root, 9);
        EXPECT_EQ (panel.getPill (j).scale, scales[j]);
        EXPECT_EQ (panel.getPill (j).active, j == 1);
    }

    EXPECT_EQ (panel.applySuggestion (2), utf8 (u8"A DOUBLE HARMONIQUE"));
    EXPECT_EQ (value ("root"), 9);
    EXPECT_EQ (value ("scale"), 14);
}

TEST_F (ScaleSuggestionsTest, ListensThenRanksWhatWasPlayedAndAClickAppliesAPair)
{
    panel.pressAnalyse();
    EXPECT_TRUE (processor.isDetecting());
    // A block has to run before the statistics are empty, so the count in the header reads 0.
    harness.run (256); // the processor clears its statistics
    panel.refresh();
    EXPECT_EQ (panel.getHeaderText(), utf8 (u8"DÉTECTION (0)"));
    EXPECT_TRUE (panel.isHeaderWarm());
    EXPECT_EQ (panel.getPill (0).text, "joue quelques mesures...");
    for (int j = 0; j < 3; ++j)
        EXPECT_FALSE (panel.getPill (j).valid);
    EXPECT_TRUE (panel.getPill (1).text.isEmpty());
    EXPECT_EQ (panel.getAnalyseText(), "STOP");
    EXPECT_TRUE (panel.isAnalyseActive());
    EXPECT_FALSE (panel.needsRefresh());

    play ({ 48, 52, 55 }); // C E G, C the bass
    ASSERT_TRUE (panel.needsRefresh());
    panel.refresh();
    EXPECT_EQ (panel.getHeaderText(), utf8 (u8"DÉTECTION (3)"));
    ASSERT_TRUE (panel.getPill (0).valid);
    EXPECT_EQ (panel.getPill (0).text, utf8 (u8"C Pentatonique majeure · aucune fausse note"));
    EXPECT_TRUE (panel.getPill (1).valid && panel.getPill (2).valid);

    EXPECT_EQ (panel.applySuggestion (0), "C PENTATONIQUE MAJEURE");
    EXPECT_EQ (value ("root"), 0);
    EXPECT_EQ (value ("scale"), 11);
    panel.refresh();
    // Applying a pair while listening keeps the ranking shown and lights the applied pill.
    EXPECT_TRUE (panel.isShowingResults()); // still listening: the ranking stays, the pair lit
    EXPECT_TRUE (panel.getPill (0).active);

    panel.pressAnalyse(); // stop: the last ranking stays
    EXPECT_FALSE (processor.isDetecting());
    panel.refresh();
    EXPECT_EQ (panel.getAnalyseText(), "GAMMES");
    EXPECT_TRUE (panel.getPill (0).valid);

    // Once detection has stopped, applying a pill leaves the results and the panel goes back to
    // the style's scales.
    panel.applySuggestion (1); // after the detection stopped: back to the style's scales
    panel.refresh();
    EXPECT_FALSE (panel.isShowingResults());
    EXPECT_EQ (panel.getHeaderText(), "GAMMES DU STYLE");
    EXPECT_EQ (panel.getAnalyseText(), "ANALYSER");
}

TEST_F (ScaleSuggestionsTest, AnalyserCyclesThroughItsThreeStates)
{
    panel.pressAnalyse();
    panel.refresh();
    EXPECT_EQ (panel.getAnalyseText(), "STOP");
    panel.pressAnalyse();
    panel.refresh();
    EXPECT_EQ (panel.getAnalyseText(), "GAMMES");
    EXPECT_TRUE (panel.isShowingResults());
    panel.pressAnalyse();
    panel.refresh();
    EXPECT_EQ (panel.getAnalyseText(), "ANALYSER");
    EXPECT_EQ (panel.getHeaderText(), "GAMMES DU STYLE");
    EXPECT_FALSE (processor.isDetecting());
}

TEST_F (ScaleSuggestionsTest, StyleChangeDropsStoppedResultsButNotARunningDetection)
{
    panel.pressAnalyse();
    harness.set ("style", 2);
    ASSERT_TRUE (panel.needsRefresh());
    panel.refresh();
    EXPECT_TRUE (panel.isShowingResults());

    panel.pressAnalyse(); // stopped, results shown
    panel.refresh();
    harness.set ("style", 1);
    ASSERT_TRUE (panel.needsRefresh());
    panel.refresh();
    EXPECT_FALSE (panel.isShowingResults());
}

TEST_F (ScaleSuggestionsTest, ScaleChangeAloneMovesTheLight)
{
    harness.set ("style", 0); // Dorien, Majeur, Mineur naturel
    // In style 0, scale 2 is the first pill's scale and scale 0 the second's, so changing only the
    // scale moves the light from pill 0 to pill 1.
    harness.set ("scale", 2);
    panel.refresh();
    EXPECT_TRUE (panel.getPill (0).active);
    harness.set ("scale", 0);
    ASSERT_TRUE (panel.needsRefresh());
    panel.refresh();
    EXPECT_FALSE (panel.getPill (0).active);
    EXPECT_TRUE (panel.getPill (1).active);
}

TEST_F (ScaleSuggestionsTest, StatusSpellsTheKeyAsTheScaleWants)
{
    harness.set ("style", 0);
    harness.set ("root", 3);
    panel.refresh();
    // Root 3 is spelled Eb for the natural minor, while root 4 is plain E for the major.
    EXPECT_EQ (panel.applySuggestion (2), "Eb MINEUR NATUREL");
    harness.set ("root", 4);
    panel.refresh();
    EXPECT_EQ (panel.applySuggestion (1), "E MAJEUR");
}

TEST_F (ScaleSuggestionsTest, APillWithoutAPairAppliesNothing)
{
    panel.pressAnalyse();
    harness.run (256);
    panel.refresh();
    harness.set ("root", 5);
    // While detecting with nothing played, the pills carry no pair. An index past the three pills
    // also applies nothing, and the root stays at 5.
    EXPECT_TRUE (panel.applySuggestion (0).isEmpty());
    EXPECT_TRUE (panel.applySuggestion (7).isEmpty());
    EXPECT_EQ (value ("root"), 5);
}

TEST_F (ScaleSuggestionsTest, WritesTextsLightsAndEnabledStatesIntoThePills)
{
    PillButton a ({}), b ({}), c ({}), analyse ("ANALYSER");
    panel.pressAnalyse();
    harness.run (256);
    panel.refresh();
    panel.writeTo ({ &a, &b, &c }, analyse);
    EXPECT_EQ (a.getButtonText(), "joue quelques mesures...");
    EXPECT_FALSE (a.isEnabled());
    EXPECT_FALSE (c.isEnabled());
    EXPECT_EQ (analyse.getButtonText(), "STOP");
    EXPECT_TRUE (analyse.active);

    panel.pressAnalyse();
    // Two more presses go from STOP through GAMMES back to ANALYSER, so the style's pills are
    // valid and enabled again.
    panel.pressAnalyse();
    panel.refresh();
    panel.writeTo ({ &a, &b, &c }, analyse);
    EXPECT_TRUE (a.isEnabled() && b.isEnabled() && c.isEnabled());
    EXPECT_EQ (a.active, panel.getPill (0).active);
    EXPECT_EQ (analyse.getButtonText(), "ANALYSER");
    EXPECT_FALSE (analyse.active);
}
