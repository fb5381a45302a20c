// A host may hand a parameter a value that is not a number (the framework passes it straight through
// to the parameter's value) and the value slot can hold an infinity: the processor plays as if the
// parameter were at its default.

#include "OutOfRangeHostValue.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using marivel::numParameters;
using marivel::parameterIds;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// Two settings that between them put every parameter to work.
const Settings plainSettings = { { "strum", 30.0f },       { "humanTime", 5.0f }, { "humanVel", 8.0f },
                                 { "velMode", 2.0f },      { "velCurve", 0.4f },  { "balBass", 0.8f },
                                 { "balMid", 1.2f },       { "balTop", 0.9f },    { "preview", 1.0f },
                                 { "previewLevel", -6.0f } };
const Settings syncedSettings = { { "strumSync", 1.0f },  { "strumSyncRate", 6.0f }, { "strumDir", 2.0f },
                                  { "durMode", 1.0f },    { "duration", 5.0f },      { "velMode", 1.0f },
                                  { "velFixed", 90.0f },  { "bass", 1.0f },          { "mode", 2.0f },
                                  { "latch", 1.0f },      { "outChannel", 5.0f },    { "octave", 1.0f },
                                  { "transpose", -3.0f }, { "spread", 2.0f },        { "inversion", 1.0f } };

struct Played
{
    std::vector<OutEvent> midi;
    std::vector<float> audio; // each block's sum of absolute sample values, left channel

    bool operator== (const Played& other) const
    {
        if (midi.size() != other.midi.size() || audio != other.audio)
            return false;
        for (size_t i = 0; i < midi.size(); ++i)
            if (midi[i].time != other.midi[i].time || midi[i].bytes != other.midi[i].bytes)
                return false;
        return true;
    }
};

void apply (ProcessorHarness& h, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        h.set (id, value);
}

Played play (ProcessorHarness& h)
{
    Played played;
    auto runBlock = [&] (int n) {
        for (auto& e : h.run (n))
            played.midi.push_back (std::move (e));
        float sum = 0.0f;
        for (int i = 0; i < n; ++i)
            sum += std::abs (h.audio.getSample (0, i));
        played.audio.push_back (sum);
    };
    h.noteOn (1, 57, 100, 10);
    h.noteOn (2, 64, 70, 300);
    runBlock (512);
    runBlock (4096);
    h.noteOff (1, 57, 5);
    h.noteOff (2, 64, 9);
    h.noteOn (3, 50, 110, 20);
    runBlock (4096);
    h.noteOff (3, 50, 0);
    for (int b = 0; b < 6; ++b)
        runBlock (4096);
    return played;
}

Played playWithDefault (const Settings& settings, int index)
{
    ProcessorHarness h;
    apply (h, settings);
    auto* parameter = h.processor.getParameterState().getParameter (parameterIds[index]);
    setParameterWithGesture (*parameter, defaultInOwnUnits (*parameter));
    return play (h);
}

enum class Route
{
    hostValue, // through the parameter, as the framework does with a host's value
    valueSlot  // straight into the value the processor reads
};

Played playWithValue (const Settings& settings, int index, float value, Route route)
{
    ProcessorHarness h;
    apply (h, settings);
    if (route == Route::hostValue)
        setAsAHostWould (*h.processor.getParameterState().getParameter (parameterIds[index]), value);
    else
        h.processor.getParameterState().getRawParameterValue (parameterIds[index])->store (value);
    return play (h);
}

bool isSwitch (MarivelAudioProcessor& processor, int index)
{
    return dynamic_cast<juce::AudioParameterBool*> (processor.getParameterState().getParameter (parameterIds[index]))
        != nullptr;
}

bool isFloatParameter (MarivelAudioProcessor& processor, int index)
{
    return dynamic_cast<juce::AudioParameterFloat*> (processor.getParameterState().getParameter (parameterIds[index]))
        != nullptr;
}
} // namespace

TEST (NonFiniteParameters, EachParameterPlaysAsItsDefault)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    MarivelAudioProcessor probe;
    for (const auto* settings : { &plainSettings, &syncedSettings })
    {
        for (int index = 0; index < numParameters; ++index)
        {
            const auto expected = playWithDefault (*settings, index);
            // A float or on/off parameter takes its default for a host's not-a-number; the others round
            // it to some value of their range on the way in.
            if (isFloatParameter (probe, index) || isSwitch (probe, index))
            {
                EXPECT_TRUE (playWithValue (*settings, index, nan, Route::hostValue) == expected)
                    << parameterIds[index] << " = NaN from the host";
            }
            for (float bad : { nan, inf, -inf })
                EXPECT_TRUE (playWithValue (*settings, index, bad, Route::valueSlot) == expected)
                    << parameterIds[index] << " = " << bad;
        }
    }
}

// The interface reads the same settings the audio thread plays with.
TEST (NonFiniteParameters, ChordSettingsForTheInterfaceUseTheDefaultToo)
{
    ProcessorHarness h;
    const auto expected = h.processor.getChordSettings();
    for (int index = 0; index < numParameters; ++index)
        h.processor.getParameterState()
            .getRawParameterValue (parameterIds[index])
            ->store (std::numeric_limits<float>::quiet_NaN());
    const auto got = h.processor.getChordSettings();
    EXPECT_EQ (got.mode, expected.mode);
    EXPECT_EQ (got.root, expected.root);
    EXPECT_EQ (got.scale, expected.scale);
    EXPECT_EQ (got.chordType, expected.chordType);
    EXPECT_EQ (got.padBase, expected.padBase);
    EXPECT_EQ (got.maxVoices, expected.maxVoices);
    EXPECT_EQ (got.lowNote, expected.lowNote);
    EXPECT_EQ (got.highNote, expected.highNote);
    EXPECT_EQ (got.transposition, expected.transposition);
}

// A host's parameter field hands the typed text to the parameter: a text the framework reads as not a
// number ("nan") gives the default; infinities and numbers beyond a float reach the range's ends.
TEST (NonFiniteParameters, TypedTextAlwaysGivesANumber)
{
    MarivelAudioProcessor processor;
    for (int index = 0; index < numParameters; ++index)
    {
        if (! isFloatParameter (processor, index))
            continue;
        auto* parameter = processor.getParameterState().getParameter (parameterIds[index]);
        for (const char* text : { "nan", "NaN", " nan ", "nan ms" })
            EXPECT_EQ (parameter->getValueForText (text), parameter->getDefaultValue())
                << parameterIds[index] << " from \"" << text << "\"";
        EXPECT_EQ (parameter->getValueForText ("inf"), 1.0f) << parameterIds[index];
        EXPECT_EQ (parameter->getValueForText ("1e400"), 1.0f) << parameterIds[index];
        EXPECT_EQ (parameter->getValueForText ("-inf"), 0.0f) << parameterIds[index];
    }
}

// What a host's not-a-number leaves behind: a number in the value every reader takes (the audio thread,
// the window, the saved state): the default for a float or on/off parameter, a value of the range for
// the others, which round it on the way in.
TEST (NonFiniteParameters, AHostsNotANumberLeavesANumberBehind)
{
    ProcessorHarness h;
    auto& state = h.processor.getParameterState();
    for (int index = 0; index < numParameters; ++index)
    {
        auto* parameter = state.getParameter (parameterIds[index]);
        parameter->setValueNotifyingHost (0.7f);
        setAsAHostWould (*parameter, std::numeric_limits<float>::quiet_NaN());
        const float value = state.getRawParameterValue (parameterIds[index])->load();
        const auto& range = parameter->getNormalisableRange();
        EXPECT_TRUE (value >= range.start && value <= range.end) << parameterIds[index] << " holds " << value;
        if (isFloatParameter (h.processor, index) || isSwitch (h.processor, index))
        {
            EXPECT_EQ (value, defaultInOwnUnits (*parameter)) << parameterIds[index];
        }
        if (isFloatParameter (h.processor, index))
        {
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameterIds[index];
        }
    }
    juce::MemoryBlock saved;
    h.processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString();
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
}
