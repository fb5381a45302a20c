/*
 * Checks the processor's parameter layout against a fixed table: each parameter's ID, display
 * name, range, default and default text, in the order the host sees them. It also checks choice
 * lists, the texts shown for set values, how typed note text is parsed, and that the float and
 * on/off ranges map exactly like a plain framework range with the same settings. Each test gets a
 * fresh processor and looks parameters up by ID through its parameter state. Expected texts are
 * written as UTF-8 bytes and pass through utf8() before being compared with framework strings.
 */
#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

using marivel::parameterIds;

namespace
{
// One row per parameter in host order. start and end are the plain range limits, and defaultText
// is what the parameter shows before anything is set.
struct Expected
{
    const char* id;
    const char* name;
    float start;
    float end;
    float defaultValue; // in the parameter's own units
    const char* defaultText;
};

// Order matters: row i is checked against the processor's i-th parameter and against
// parameterIds[i]. The literals are split after hex escapes so that letters following them are not
// read as more hex digits.
const Expected expectedParameters[] = {
    { "mode", "Mode", 0, 3, 0, "Gamme" },
    { "root", "Tonique", 0, 11, 9, "A" },
    { "scale", "Gamme", 0, 16, 1, "Mineur naturel" },
    { "outOfScale", "Hors gamme", 0, 3, 0, "Plus proche" },
    { "chordType", "Type d'accord", 0, 11, 5, "7" },
    { "blackKeys", "Touches noires", 0, 4, 0, "Sus4" },
    { "fixedShape", "Accord fixe", 0, 22, 5, "m9" },
    { "style", "Style", 0, 3, 1, "Hypnotic" },
    { "padBase", "Pads : 1re note", 0, 120, 36, "C1" },
    { "inversion", "Renversement", 0, 4, 4, "Auto" },
    { "spread",
      "\xc3\x89"
      "cartement",
      0, 4, 0, "Serr\xc3\xa9" },
    { "maxVoices", "Voix max", 2, 8, 5, "5" },
    { "lowNote", "Note la plus basse", 0, 127, 45, "A1" },
    { "highNote", "Note la plus haute", 0, 127, 88, "E5" },
    { "bass", "Basse", 0, 2, 0, "Off" },
    { "octave", "Octave", -3, 3, 0, "0" },
    { "transpose", "Transposition", -12, 12, 0, "0" },
    { "strum", "Strum", 0, 200, 0, "0.0 ms" },
    { "strumDir", "Strum : sens", 0, 3, 0, "Haut" },
    { "strumSync", "Strum : synchro", 0, 1, 0, "Off" },
    { "strumSyncRate", "Strum : valeur", 0, 6, 4, "1/32" },
    { "humanTime", "Humanize : timing", 0, 40, 0, "0.0 ms" },
    { "humanVel", "Humanize : velocity", 0, 40, 0,
      "\xc2\xb1"
      "0" },
    { "velMode", "Velocity : mode", 0, 2, 0, "Touche" },
    { "velFixed", "Velocity fixe", 1, 127, 100, "100" },
    { "velCurve", "Velocity : courbe", -1, 1, 0, "0.00" },
    { "balBass", "\xc3\x89quilibre basse", 0.25f, 1.5f, 1, "100 %" },
    { "balMid", "\xc3\x89quilibre milieu", 0.25f, 1.5f, 1, "100 %" },
    { "balTop", "\xc3\x89quilibre aigu", 0.25f, 1.5f, 1, "100 %" },
    { "durMode",
      "Dur\xc3\xa9"
      "e : mode",
      0, 1, 0, "Tenue" },
    { "duration",
      "Dur\xc3\xa9"
      "e",
      0, 9, 2, "1/16" },
    { "latch", "Latch", 0, 1, 0, "Off" },
    { "outChannel", "Canal de sortie", 1, 16, 1, "1" },
    { "preview", "Preview", 0, 1, 0, "Off" },
    { "previewLevel", "Preview : niveau", -36, 0, -12, "-12.0 dB" },
};

// A fresh processor per test, so values set in one test never carry into another.
struct ParameterLayoutTest : ::testing::Test
{
    MarivelAudioProcessor processor;

    // The lookup is dereferenced without a check, so every ID passed here must be one of the
    // processor's.
    juce::RangedAudioParameter& param (const char* id) { return *processor.getParameterState().getParameter (id); }
};
} // namespace

// Both counts are asserted first so that indexing all and expectedParameters in the loop stays in
// bounds.
TEST_F (ParameterLayoutTest, ThirtyFiveParametersInHostOrder)
{
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), 35);
    ASSERT_EQ ((int) std::size (expectedParameters), 35);
    for (int i = 0; i < 35; ++i)
    {
        const auto& e = expectedParameters[i];
        // dynamic_cast yields null for a parameter that is not ranged, and ASSERT_NE stops the
        // test before it is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_STREQ (parameterIds[i], e.id);
        // A limit of 100 characters is longer than any expected name, so the full name is
        // compared.
        EXPECT_EQ (p->getName (100), utf8 (e.name)) << e.id;
        EXPECT_EQ (p->getVersionHint(), 1);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start) << e.id;
        EXPECT_FLOAT_EQ (range.end, e.end) << e.id;
        // The default is stored normalised, so it goes back through the range to plain units. For
        // a linear 0..11 range, 9 is stored as 9/11 and converts back to 9; the 1e-4 slack covers
        // the float round trip.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1e-4) << e.id;
        // The current text equals the default text only because nothing has been set on this fresh
        // processor.
        EXPECT_EQ (p->getCurrentValueAsText(), utf8 (e.defaultText)) << e.id;
        EXPECT_TRUE (p->getLabel().isEmpty());
    }
}

// Spot checks of entry positions: a choice is held by its index, so moving an entry would change
// what existing values mean.
TEST_F (ParameterLayoutTest, ChoiceOrders)
{
    auto& blackKeys = dynamic_cast<juce::AudioParameterChoice&> (param ("blackKeys"));
    EXPECT_EQ (blackKeys.choices[2], "9e");
    EXPECT_EQ (blackKeys.choices[3], utf8 ("Mode parall\xc3\xa8le"));
    auto& strumDir = dynamic_cast<juce::AudioParameterChoice&> (param ("strumDir"));
    EXPECT_EQ (strumDir.choices[3], utf8 ("Al\xc3\xa9"
                                          "atoire"));
    auto& scale = dynamic_cast<juce::AudioParameterChoice&> (param ("scale"));
    // 17 scales fill the 0..16 range in the table, and 23 shapes fill the 0..22 range.
    EXPECT_EQ (scale.choices.size(), 17);
    EXPECT_EQ (scale.choices[16], "Chromatique");
    auto& shape = dynamic_cast<juce::AudioParameterChoice&> (param ("fixedShape"));
    EXPECT_EQ (shape.choices.size(), 23);
    EXPECT_EQ (shape.choices[22], "Appris");
}

TEST_F (ParameterLayoutTest, ValueTextsOfSetValues)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "octave", 2, "+2" },
        { "octave", -3, "-3" },
        { "strum", 12.3f, "12.3 ms" },
        { "strum", 10.0f, "10 ms" },
        { "humanVel", 12,
          "\xc2\xb1"
          "12" },
        { "balTop", 0.25f, "25 %" },
        { "balTop", 1.5f, "150 %" },
        { "velCurve", -0.35f, "-0.35" },
        { "previewLevel", 0.0f, "0.0 dB" },
        { "lowNote", 60, "C3" },
        { "strumSync", 1, "On" },
    };
    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        p.setValueNotifyingHost (p.convertTo0to1 (c.value));
        EXPECT_EQ (p.getCurrentValueAsText(), utf8 (c.text)) << c.id;
    }
}

// Typed note text is parsed as a name or a number and clamped to the range. d#3 gives 63, three
// above C3 at 60. 200 on padBase clamps to its end of 120, a number too large for any integer
// clamps to 127, and unparseable text lands on 32 rather than failing.
TEST_F (ParameterLayoutTest, TypedNotesAreLimitedByTheRange)
{
    auto& low = param ("lowNote");
    EXPECT_FLOAT_EQ (low.convertFrom0to1 (low.getValueForText ("d#3")), 63.0f);
    auto& pads = param ("padBase");
    EXPECT_FLOAT_EQ (pads.convertFrom0to1 (pads.getValueForText ("200")), 120.0f);
    EXPECT_FLOAT_EQ (low.convertFrom0to1 (low.getValueForText ("abc")), 32.0f);
    EXPECT_FLOAT_EQ (low.convertFrom0to1 (low.getValueForText ("99999999999999999999999")), 127.0f);
}

// The float and on/off parameters map, snap and clamp their values exactly as the framework's plain
// range of the same start, end, step and skew would: hosts and saved automation see the same values.
TEST_F (ParameterLayoutTest, FloatAndSwitchRangesMapAsTheFrameworksOwn)
{
    // Each row restates the start, end, step and skew that a plain framework range would be built
    // with.
    struct FloatRange
    {
        const char* id;
        float start, end, interval, skew;
    };
    const FloatRange ranges[] = {
        { "strum", 0, 200, 0.1f, 0.45f },
        { "humanTime", 0, 40, 0.1f, 0.6f },
        { "humanVel", 0, 40, 1, 1 },
        { "velCurve", -1, 1, 0.01f, 1 },
        { "balBass", 0.25f, 1.5f, 0.01f, 1 },
        { "balMid", 0.25f, 1.5f, 0.01f, 1 },
        { "balTop", 0.25f, 1.5f, 0.01f, 1 },
        { "previewLevel", -36, 0, 0.1f, 1 },
        { "strumSync", 0, 1, 1, 1 },
        { "latch", 0, 1, 1, 1 },
        { "preview", 0, 1, 1, 1 },
    };
    for (const auto& r : ranges)
    {
        // The reference range that the parameter's own range must match exactly.
        const juce::NormalisableRange<float> plain (r.start, r.end, r.interval, r.skew);
        const auto& range = param (r.id).getNormalisableRange();
        EXPECT_EQ (range.interval, r.interval) << r.id;
        EXPECT_EQ (range.skew, r.skew) << r.id;
        // Covers 1001 proportions from 0 to 1 in steps of 0.001. value walks the plain range
        // linearly and is clamped in case rounding steps past the end.
        for (int i = 0; i <= 1000; ++i)
        {
            const float proportion = (float) i / 1000.0f;
            const float value = juce::jlimit (r.start, r.end, r.start + (r.end - r.start) * proportion);
            // EXPECT_EQ on floats demands bit-identical results, not near ones, so the parameter's
            // mapping must compute exactly as the framework's does.
            EXPECT_EQ (range.convertFrom0to1 (proportion), plain.convertFrom0to1 (proportion))
                << r.id << " at " << proportion;
            EXPECT_EQ (range.convertTo0to1 (value), plain.convertTo0to1 (value)) << r.id << " at " << value;
            EXPECT_EQ (range.snapToLegalValue (value), plain.snapToLegalValue (value)) << r.id << " at " << value;
        }
    }
}
