/*
 * Checks the plug-in's parameters as a host sees them against the expectedParameters table. The
 * table drives the checks of order, names, defaults, ranges, step counts, lookup by id or name,
 * and value texts. Other tests check that bad values are refused and that NaN from a typed field
 * or a host becomes a default. For NaN, the state is saved and decoded to show that only numbers
 * are stored. SetUp restores the initial state before each test, so current values start at the
 * table's defaults.
 */
#include "HostFixture.h"
#include "OutOfRangeHostValue.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <limits>

namespace
{
// One row per parameter, as the host shows it. The texts are UTF-8 literals compared after going
// through utf8.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    int numChoices; // choice and bool parameters; 0 for int and float, which look continuous
    const char* defaultText;
    const char* minText;
    const char* maxText;
};

// Host order, names, defaults and ranges as the host shows them.
const ExpectedParameter expectedParameters[] = {
    { "mode", "Mode", 4, "Gamme", "Gamme", "Pads" },
    { "root", "Tonique", 12, "A", "C", "B" },
    { "scale", "Gamme", 17, "Mineur naturel", "Majeur", "Chromatique" },
    { "outOfScale", "Hors gamme", 4, "Plus proche", "Plus proche", "Ignorer" },
    { "chordType", "Type d'accord", 12, "7", "Quinte", "Cluster" },
    { "blackKeys", "Touches noires", 5, "Sus4", "Sus4", "Muettes" },
    { "fixedShape", "Accord fixe", 23, "m9", "Majeur", "Appris" },
    { "style", "Style", 4, "Hypnotic", "Deep / House", "Mental" },
    { "padBase", "Pads : 1re note", 0, "C1", "C-2", "C8" },
    { "inversion", "Renversement", 5, "Auto", "0", "Auto" },
    { "spread", "Écartement", 5, "Serré", "Serré", "Large" },
    { "maxVoices", "Voix max", 0, "5", "2", "8" },
    { "lowNote", "Note la plus basse", 0, "A1", "C-2", "G8" },
    { "highNote", "Note la plus haute", 0, "E5", "C-2", "G8" },
    { "bass", "Basse", 3, "Off", "Off", "-2 oct" },
    { "octave", "Octave", 0, "0", "-3", "+3" },
    { "transpose", "Transposition", 0, "0", "-12", "+12" },
    { "strum", "Strum", 0, "0.0 ms", "0.0 ms", "200 ms" },
    { "strumDir", "Strum : sens", 4, "Haut", "Haut", "Aléatoire" },
    { "strumSync", "Strum : synchro", 2, "Off", "Off", "On" },
    { "strumSyncRate", "Strum : valeur", 7, "1/32", "1/128", "1/16" },
    { "humanTime", "Humanize : timing", 0, "0.0 ms", "0.0 ms", "40 ms" },
    { "humanVel", "Humanize : velocity", 0, "±0", "±0", "±40" },
    { "velMode", "Velocity : mode", 3, "Touche", "Touche", "Courbe" },
    { "velFixed", "Velocity fixe", 0, "100", "1", "127" },
    { "velCurve", "Velocity : courbe", 0, "0.00", "-1.00", "1.00" },
    { "balBass", "Équilibre basse", 0, "100 %", "25 %", "150 %" },
    { "balMid", "Équilibre milieu", 0, "100 %", "25 %", "150 %" },
    { "balTop", "Équilibre aigu", 0, "100 %", "25 %", "150 %" },
    { "durMode", "Durée : mode", 2, "Tenue", "Tenue", "Fixe" },
    { "duration", "Durée", 10, "1/16", "1/32", "1/1" },
    { "latch", "Latch", 2, "Off", "Off", "On" },
    { "outChannel", "Canal de sortie", 0, "1", "1", "16" },
    { "preview", "Preview", 2, "Off", "Off", "On" },
    { "previewLevel", "Preview : niveau", 0, "-12.0 dB", "-36.0 dB", "0.0 dB" },
};

// juce::String's const char* constructor expects ASCII, so names with accents or ± are decoded
// from UTF-8 here.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

using PluginParameterTest = HostFixture;

TEST_F (PluginParameterTest, ThirtyFiveParametersInHostOrder)
{
    const auto parameters = host().getParameters();
    // The table has 35 rows, and the host must report exactly that many parameters in the same
    // order.
    ASSERT_EQ (parameters.size(), std::size (expectedParameters));

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        // Ids are compared in the host's form, converted from the string id by HostSession.
        EXPECT_EQ (parameters[i].id, HostSession::vst3IdForStringId (expected.id));
        EXPECT_EQ (parameters[i].name, utf8 (expected.name));
    }
}

TEST_F (PluginParameterTest, DefaultsRangesAndSteps)
{
    const auto infos = host().getParameters();

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        const auto found = std::find_if (infos.begin(), infos.end(), [&] (const ParameterInfo& info) {
            return info.id == HostSession::vst3IdForStringId (expected.id);
        });
        ASSERT_NE (found, infos.end());
        const auto& info = *found;

        EXPECT_EQ (info.defaultText, utf8 (expected.defaultText));
        // Current text equals the default text because SetUp restored the initial state.
        EXPECT_EQ (info.currentText, utf8 (expected.defaultText));
        EXPECT_EQ (info.minText, utf8 (expected.minText));
        EXPECT_EQ (info.maxText, utf8 (expected.maxText));
        // Parameters with choices are discrete; int and float ones have 0 in the table and must
        // look continuous.
        EXPECT_EQ (info.isDiscrete, expected.numChoices > 0);

        if (expected.numChoices > 0)
        {
            // The host's step count must equal the number of choices.
            EXPECT_EQ (info.numSteps, expected.numChoices);
        }
    }
}

TEST_F (PluginParameterTest, FoundByStringIdHostIdAndName)
{
    // Looks up by string id, host id, display name and accented display name. All must reach the
    // same parameter, and an unknown id gives nullptr.
    auto* byId = host().findParameter ("strum");
    ASSERT_NE (byId, nullptr);
    EXPECT_EQ (host().findParameter (HostSession::vst3IdForStringId ("strum")), byId);
    EXPECT_EQ (host().findParameter ("Strum"), byId);
    EXPECT_EQ (host().findParameter (utf8 ("Écartement")), host().findParameter ("spread"));
    EXPECT_EQ (host().findParameter ("noSuchParameter"), nullptr);
}

TEST_F (PluginParameterTest, WrapperParametersAreNotThePluginsOwn)
{
    auto* instance = host().getInstance();
    // The wrapper adds its own bypass and MIDI CC parameters, so the instance has more than 35.
    // host().getParameters must leave them out.
    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getBypassParameter()->getName (64), "Bypass");
    EXPECT_GT (instance->getParameters().size(), (int) std::size (expectedParameters));

    for (const auto& info : host().getParameters())
    {
        EXPECT_NE (info.name, "Bypass");
        EXPECT_FALSE (info.name.startsWith ("MIDI CC")) << info.name;
    }
}

TEST_F (PluginParameterTest, ValueTextsOfSetValues)
{
    struct Case
    {
        const char* id;
        const char* value; // as typed, in the parameter's units
        const char* shown;
    };

    // Values are given as numbers, note names, choice names or choice indices. For example,
    // padBase 200 shows the maximum, C8; lowNote 60 shows C3; and Bb2 is shown with a sharp, as
    // A#2.
    const Case cases[] = {
        { "octave", "2", "+2" },
        { "octave", "-3", "-3" },
        { "transpose", "5", "+5" },
        { "transpose", "-12", "-12" },
        { "strum", "9.9", "9.9 ms" },
        { "strum", "10", "10 ms" },
        { "strum", "12.3", "12.3 ms" },
        { "strum", "200", "200 ms" },
        { "humanTime", "2.5", "2.5 ms" },
        { "humanVel", "12", "±12" },
        { "velCurve", "-0.35", "-0.35" },
        { "balBass", "0.25", "25 %" },
        { "balTop", "1.5", "150 %" },
        { "previewLevel", "0", "0.0 dB" },
        { "previewLevel", "-36", "-36.0 dB" },
        { "maxVoices", "8", "8" },
        { "outChannel", "10", "10" },
        { "lowNote", "d#3", "D#3" },
        { "lowNote", "60", "C3" },
        { "highNote", "Bb2", "A#2" },
        { "padBase", "200", "C8" },
        { "padBase", "abc", "G#0" },
        { "blackKeys", "2", "9e" },
        { "strumDir", "3", "Aléatoire" },
        { "chordType", "7", "7" },
        { "root", "C#", "C#" },
        { "scale", "Dorien", "Dorien" },
        { "strumSync", "on", "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + utf8 (c.value));
        set (c.id, utf8 (c.value));
        EXPECT_EQ (host().getParameterText (c.id), utf8 (c.shown));
    }
}

TEST_F (PluginParameterTest, RefusesValuesThatAreNone)
{
    // Refused are an unknown choice text, a non-numeric strum, an unknown id and a normalised
    // value outside 0–1. Afterwards both parameters must still show their defaults.
    EXPECT_TRUE (host().setParameterValue ("mode", "Nowhere").failed());
    EXPECT_TRUE (host().setParameterValue ("strum", "fast").failed());
    EXPECT_TRUE (host().setParameterValue ("noSuchParameter", "1").failed());
    EXPECT_TRUE (host().setParameterNormalised ("strum", 1.5f).failed());
    EXPECT_EQ (host().getParameterText ("mode"), "Gamme");
    EXPECT_EQ (host().getParameterText ("strum"), "0.0 ms");
}

TEST_F (PluginParameterTest, NormalisedValuesSetTheSameParameters)
{
    // Normalised 1.0 is the top of the range: the last choice of mode and channel 16.
    ASSERT_TRUE (host().setParameterNormalised ("mode", 1.0f).wasOk());
    EXPECT_EQ (host().getParameterText ("mode"), "Pads");
    ASSERT_TRUE (host().setParameterNormalised ("outChannel", 1.0f).wasOk());
    EXPECT_EQ (host().getParameterText ("outChannel"), "16");
}

TEST_F (PluginParameterTest, NoPanicParameter)
{
    // PANIC belongs to the plug-in's window: a host can neither see nor automate it.
    EXPECT_EQ (host().findParameter ("panic"), nullptr);
    EXPECT_EQ (host().findParameter ("PANIC"), nullptr);
}

// The eight parameters whose values are any number in their range.
const char* const floatParameterIds[] = { "strum",   "humanTime", "humanVel", "velCurve",
                                          "balBass", "balMid",    "balTop",   "previewLevel" };

// A host's parameter field hands the typed text to the plug-in: "nan" reads as the default, never as a
// not-a-number the host would then set.
TEST_F (PluginParameterTest, TypedNotANumberReadsAsTheDefault)
{
    for (const char* id : floatParameterIds)
    {
        auto* parameter = host().findParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // Both spellings must give the default value.
        for (const char* text : { "nan", "NaN" })
            EXPECT_EQ (parameter->getValueForText (text), parameter->getDefaultValue()) << id << " from " << text;
    }
}

// A host that sends a not-a-number to every parameter (automation points, values set while playing):
// the plug-in takes numbers, the default for the float and on/off parameters, and its saved state holds
// numbers only.
TEST_F (PluginParameterTest, AHostsNotANumberIsSavedAsANumber)
{
    expectOnlyOutOfRangeComplaints ([] {
        for (const auto& expected : expectedParameters)
        {
            // Each parameter is first set to normalised 0.7, so the NaN replaces a value that was
            // set here and not the restored one.
            ASSERT_TRUE (host().setParameterNormalised (expected.id, 0.7f).wasOk()) << expected.id;
            host().findParameter (expected.id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        }
        juce::MidiBuffer midi;
        // One block is processed after the NaNs and before the state is saved.
        host().processBlock (512, midi, false);
    });

    // The host state is XML whose IComponent child holds the plug-in's own state as base64. That
    // state is in turn binary-wrapped XML.
    const auto saved = host().saveState();
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (hostXml, nullptr);
    const auto* component = hostXml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock componentState;
    ASSERT_TRUE (componentState.fromBase64Encoding (component->getAllSubText()));
    const auto state =
        juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    ASSERT_NE (state, nullptr);
    // The match ignores case, so no spelling of nan may appear anywhere in the saved state.
    EXPECT_FALSE (state->toString().containsIgnoreCase ("nan")) << state->toString();

    const auto isFloat = [] (const char* id) {
        return std::any_of (std::begin (floatParameterIds), std::end (floatParameterIds),
                            [id] (const char* f) { return juce::String (f) == id; });
    };
    for (const auto& expected : expectedParameters)
    {
        auto* parameter = host().findParameter (expected.id);
        // Only boolean and float parameters are checked against their defaults; choice and int
        // parameters are skipped.
        if (! parameter->isBoolean() && ! isFloat (expected.id))
            continue;
        const auto* child = state->getChildByAttribute ("id", expected.id);
        ASSERT_NE (child, nullptr) << expected.id;
        const auto value = child->getStringAttribute ("value");
        // The saved text is turned into a value and back into display text, so it is compared in
        // the units the table uses.
        EXPECT_EQ (parameter->getText (parameter->getValueForText (value), 1024), utf8 (expected.defaultText))
            << expected.id << " saved as " << value;
    }
}
