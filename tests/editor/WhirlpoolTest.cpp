#include "ImageDifference.h"
#include "ManualTickSources.h"
#include "SeaTestSupport.h"
#include "Whirlpool.h"

#include "HarmonyTables.h"
#include "NoteValues.h"
#include "Progression.h"

#include <gtest/gtest.h>

#include <cmath>

using marivel::degreeOfNote;
using marivel::degreeToSemitone;
using marivel::roundHalfAway;
using marivel::suggestNextDegrees;

using namespace seatest;

namespace
{
struct WhirlpoolFixture : ::testing::Test
{
    WhirlpoolFixture() { view.setSize (176, 180); }

    void play (int note)
    {
        harness.noteOn (1, note, 100);
        harness.run (512);
        harness.noteOff (1, note);
        harness.run (512);
    }

    int style() { return roundHalfAway (harness.processor.getParameterState().getRawParameterValue ("style")->load()); }

    static float placeAngle (int pc) { return (float) ((7 * pc) % 12) * juce::MathConstants<float>::twoPi / 12.0f; }

    // The centre of the node of a pitch class, on the circle of fifths.
    static juce::Point<float> nodeCentre (int pc)
    {
        const float angle = placeAngle (pc);
        const float radius = 90.0f - 14.0f; // min(176, 180) / 2 - 14
        const juce::Point<float> centre (88.0f, 90.0f);
        return { centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius };
    }

    // A point of the node's disc beside its name: 8 units along the circle from the place's centre.
    // Inside the discs of the current chord and of in-scale notes, not inside the smaller out-of-scale ones.
    static juce::Point<float> beside (int pc)
    {
        const float angle = placeAngle (pc);
        return nodeCentre (pc) + juce::Point<float> (std::cos (angle), std::sin (angle)) * 8.0f;
    }

    // A point inside even the smallest (15-unit) disc, below its name, where the opaque disc hides the
    // animated swirl drawn under the nodes.
    static juce::Point<float> underName (int pc) { return nodeCentre (pc) + juce::Point<float> (0.0f, 5.5f); }

    ProcessorHarness harness;
    Whirlpool view { harness.processor };
};

bool looksWarm (juce::Colour c)
{
    return c.getRed() > 220 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 130;
}
bool looksAccent (juce::Colour c)
{
    return c.getRed() < 110 && c.getGreen() > 190 && c.getBlue() > 170;
}
} // namespace

TEST_F (WhirlpoolFixture, ReportsAChangeOnlyWhenWhatItShowsChanges)
{
    EXPECT_TRUE (view.update());
    EXPECT_FALSE (view.update());
    EXPECT_EQ (view.getCurrentDegree(), -1);
    harness.set ("root", 4.0f);
    EXPECT_TRUE (view.update());
    EXPECT_FALSE (view.update());
    harness.set ("spread", 2.0f); // the circle does not show the spread
    EXPECT_FALSE (view.update());
}

TEST_F (WhirlpoolFixture, SuggestionsFollowThePlayedChord)
{
    view.update();
    for (const int note : { 57, 62, 64 })
    {
        SCOPED_TRACE (note);
        play (note);
        EXPECT_TRUE (view.update());
        const auto settings = harness.processor.getChordSettings();
        const auto info = harness.processor.readLastChord();
        const int degree = degreeOfNote (settings.scale, settings.root, info.rootPc);
        ASSERT_GE (degree, 0);
        EXPECT_EQ (view.getCurrentDegree(), degree);
        const auto expected = suggestNextDegrees (settings.scale, degree, style());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (view.getSuggestion (i), expected.degrees[i]);
        EXPECT_FALSE (view.update());
    }
}

TEST_F (WhirlpoolFixture, AFixedChordIsMarkedButGetsNoSuggestions)
{
    harness.set ("mode", 2.0f);
    play (60);
    EXPECT_TRUE (view.update());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (view.getSuggestion (i), -1);
}

TEST_F (WhirlpoolFixture, TheCurrentChordIsWarmAndItsSuggestionsLit)
{
    harness.set ("root", 0.0f);
    harness.set ("scale", 0.0f);
    play (60); // C major on C: degree 0
    view.update();
    ASSERT_EQ (view.getCurrentDegree(), 0);
    const auto image = snapshot (view);

    EXPECT_TRUE (looksWarm (pixel (image, beside (0)))) << pixel (image, beside (0)).toDisplayString (true);
    int lit = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int degree = view.getSuggestion (i);
        if (degree <= 0)
            continue;
        const auto colour = pixel (image, beside (degreeToSemitone (0, degree) % 12));
        EXPECT_TRUE (looksAccent (colour)) << degree << " " << colour.toDisplayString (true);
        ++lit;
    }
    EXPECT_GT (lit, 0);
    // A pitch class outside the scale stays dark. Its disc is sampled, not the backdrop beside it, which
    // the swirl brightens as it turns.
    const auto outside = pixel (image, underName (1));
    EXPECT_LT (outside.getGreen(), 60);
}

namespace
{
TEST_F (WhirlpoolFixture, TheShadedDiscLiesUnderTheCircleAtEverySize)
{
    view.update();

    for (const auto size : { 176, 120 })
    {
        view.setSize (size, size + 4);
        const auto centre = pixel (snapshot (view), view.getLocalBounds().toFloat().getCentre());
        // The disc's opaque middle colour, drawn whole whatever the colour the parent left set.
        EXPECT_GE (centre.getAlpha(), 245) << size;
        EXPECT_NEAR (centre.getRed(), 0x0a, 3) << size;
        EXPECT_NEAR (centre.getGreen(), 0x2f, 3) << size;
        EXPECT_NEAR (centre.getBlue(), 0x3a, 3) << size;
    }
}
} // namespace

// Chord after chord the circle is drawn again only when what it shows changed, its places from images
// kept across chords for each look: it then looks as a whirlpool drawn afresh at the same moment does,
// and every in-scale place neither current nor suggested shows its own disc, whole, whatever was drawn
// before it.
TEST_F (WhirlpoolFixture, TheCircleKeptAcrossChordsLooksAsOneDrawnAfresh)
{
    ManualTickSources clock;
    view.setTickSources (clock);
    const int chords[][3] = { { 48, 52, 55 }, { 50, 53, 57 }, { 43, 47, 50 },
                              { 45, 48, 52 }, { 52, 55, 59 }, { 48, 52, 55 } };
    const auto settings = harness.processor.getChordSettings();

    for (const float scale : { 0.7f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        for (const auto& chord : chords)
        {
            for (const int note : chord)
                harness.noteOn (1, note, 100);
            harness.run (512);
            for (const int note : chord)
                harness.noteOff (1, note);
            harness.run (512);
            view.update();
            const auto shown = view.createComponentSnapshot (view.getLocalBounds(), true, scale);

            for (int pc = 0; pc < 12 && scale >= 1.0f; ++pc)
            {
                const int degree = degreeOfNote (settings.scale, settings.root, pc);
                bool special = degree < 0 || degree == view.getCurrentDegree();
                for (int i = 0; i < 3; ++i)
                    special = special || view.getSuggestion (i) == degree;
                if (special)
                    continue;
                // The in-scale disc's own colour, 1d5966.
                const auto disc = shown.getPixelAt (juce::roundToInt (underName (pc).x * scale),
                                                    juce::roundToInt (underName (pc).y * scale));
                EXPECT_NEAR (disc.getGreen(), 0x59, 12) << "pitch class " << pc;
                EXPECT_NEAR (disc.getBlue(), 0x66, 12) << "pitch class " << pc;
            }
        }

        const auto kept = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
        view.resized(); // everything drawn again at the next paint
        const auto afresh = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
        EXPECT_LE (largestDifference (kept, afresh), 1);
    }
}
