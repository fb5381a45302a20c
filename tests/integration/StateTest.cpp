#include "HostFixture.h"

using PluginStateTest = HostFixture;

namespace
{
struct Setting
{
    const char* id;
    const char* value;
    const char* shown;
};

const Setting changedSettings[] = {
    { "strum", "50", "50 ms" },
    { "root", "C", "C" },
    { "scale", "Dorien", "Dorien" },
    { "outChannel", "7", "7" },
    { "latch", "on", "On" },
    { "lowNote", "C2", "C2" },
};
} // namespace

TEST_F (PluginStateTest, SavedStateRestoresEveryValue)
{
    const auto initial = host().saveState();

    for (const auto& s : changedSettings)
        set (s.id, s.value);

    const auto saved = host().saveState();
    host().restoreState (initial);
    EXPECT_EQ (host().getParameterText ("strum"), "0.0 ms");
    EXPECT_EQ (host().getParameterText ("outChannel"), "1");

    host().restoreState (saved);

    for (const auto& s : changedSettings)
        EXPECT_EQ (host().getParameterText (s.id), s.shown) << s.id;
}

TEST_F (PluginStateTest, RestoredStatePlays)
{
    set ("outChannel", "7");
    const auto saved = host().saveState();
    SetUp();
    host().restoreState (saved);

    const auto result = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (1000, juce::MidiMessage::noteOff (1, 57)) });

    ASSERT_FALSE (result.midi.empty());

    for (const auto& timed : result.midi)
        EXPECT_EQ (timed.message.getChannel(), 7);
}

TEST_F (PluginStateTest, RestoreStopsSoundingChordsAtTheNextBlock)
{
    const auto saved = host().saveState();
    auto options = defaultOptions();
    options.lengthSamples = 2048;
    const auto sounding = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)) }, options);
    const auto chord = notesOf (noteOns (sounding.midi));
    ASSERT_GE (chord.size(), 2u) << describe (sounding.midi);
    ASSERT_TRUE (noteOffs (sounding.midi).empty());

    host().restoreState (saved);
    const auto next = play ({}, options);

    EXPECT_EQ (notesOf (noteOffs (next.midi)), chord) << describe (next.midi);

    for (const auto& off : noteOffs (next.midi))
        EXPECT_EQ (off.samplePosition, 0);
}
