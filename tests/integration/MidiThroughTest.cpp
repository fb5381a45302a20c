/*
 * Checks that messages other than notes leave on the output channel. It also checks which of them
 * move to the start of their block and which keep their sample positions. The inputs are timed
 * against the fixture's 512-sample blocks: 0–511, 512–1023 and so on. otherThanNotes and the
 * fixture's controllers filter separate these messages from the chord notes in the output.
 */
#include "HostFixture.h"

// Messages other than notes leave on the output channel. Through VST3, controllers, pitch bend and
// channel pressure travel as parameter changes: they reach the plug-in at the block's first sample
// and only the last value of each per block survives. Program changes, poly pressure and system
// exclusive keep their sample positions.
using PluginMidiThroughTest = HostFixture;

namespace
{
// Everything except note-ons and note-offs, in output order.
std::vector<TimedMidiMessage> otherThanNotes (const std::vector<TimedMidiMessage>& midi)
{
    std::vector<TimedMidiMessage> kept;

    for (const auto& timed : midi)
        if (! timed.message.isNoteOnOrOff())
            kept.push_back (timed);

    return kept;
}
} // namespace

TEST_F (PluginMidiThroughTest, ChannelMessagesLeaveOnTheOutputChannel)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage in;
        juce::MidiMessage out;
        juce::int64 outAt; // the block start for parameter-borne messages
    };

    // Each input is at 700, inside the 512–1023 block. Messages carried as parameters appear at
    // 512, and the program change keeps 700. The input channels 3, 1, 2 and 16 must all come out
    // on 10.
    const Case cases[] = {
        { "controller", juce::MidiMessage::controllerEvent (3, 1, 64), juce::MidiMessage::controllerEvent (10, 1, 64),
          512 },
        { "controller 127", juce::MidiMessage::controllerEvent (1, 74, 127),
          juce::MidiMessage::controllerEvent (10, 74, 127), 512 },
        { "pitch bend", juce::MidiMessage::pitchWheel (2, 9000), juce::MidiMessage::pitchWheel (10, 9000), 512 },
        { "channel pressure", juce::MidiMessage::channelPressureChange (16, 77),
          juce::MidiMessage::channelPressureChange (10, 77), 512 },
        { "program change", juce::MidiMessage::programChange (3, 42), juce::MidiMessage::programChange (10, 42), 700 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set ("outChannel", "10");
        const auto result = play ({ at (700, c.in) });

        ASSERT_EQ (result.midi.size(), 1u) << describe (result.midi);
        // Descriptions give a readable failure, and the next line compares the exact bytes.
        EXPECT_EQ (result.midi[0].message.getDescription(), c.out.getDescription());
        // The expected message is wrapped as a timed message only so timeline can return its raw
        // bytes.
        EXPECT_EQ (timeline (result.midi)[0].second, timeline ({ { 0, c.out, 0 } })[0].second);
        EXPECT_EQ (result.midi[0].samplePosition, c.outAt);
    }
}

TEST_F (PluginMidiThroughTest, OnlyTheLastControllerValueOfABlockSurvives)
{
    set ("outChannel", "4");
    // Values 10 and 20 fall in block 0–511, so only 20 survives, at 0. Value 30 is alone in block
    // 512–1023 and appears at 512.
    const auto result = play ({ at (10, juce::MidiMessage::controllerEvent (1, 1, 10)),
                                at (300, juce::MidiMessage::controllerEvent (1, 1, 20)),
                                at (600, juce::MidiMessage::controllerEvent (1, 1, 30)) });

    const auto ccs = controllers (result.midi);
    ASSERT_EQ (ccs.size(), 2u) << describe (result.midi);
    EXPECT_EQ (ccs[0].samplePosition, 0);
    EXPECT_EQ (ccs[0].message.getControllerValue(), 20);
    EXPECT_EQ (ccs[1].samplePosition, 512);
    EXPECT_EQ (ccs[1].message.getControllerValue(), 30);
    EXPECT_EQ (ccs[1].message.getChannel(), 4);
}

TEST_F (PluginMidiThroughTest, SystemExclusiveLeavesUnchanged)
{
    // Sysex has no channel, so outChannel must not change it. 1500 is not a block start, and the
    // message must keep that position.
    const juce::uint8 payload[] = { 0x7d, 0x01, 0x02, 0x03 };
    const auto sysex = juce::MidiMessage::createSysExMessage (payload, (int) sizeof (payload));
    set ("outChannel", "10");
    const auto result = play ({ at (1500, sysex) });

    ASSERT_EQ (result.midi.size(), 1u) << describe (result.midi);
    EXPECT_EQ (timeline (result.midi)[0].second, timeline ({ { 0, sysex, 0 } })[0].second);
    EXPECT_EQ (result.midi[0].samplePosition, 1500);
}

TEST_F (PluginMidiThroughTest, PolyPressureReachesEveryNoteOfTheKeysChord)
{
    set ("outChannel", "6");
    // Pressure on key 57 while it is held, then on 58, which is not held.
    const auto result = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (1000, juce::MidiMessage::aftertouchChange (1, 57, 90)),
                                at (1100, juce::MidiMessage::aftertouchChange (1, 58, 91)),
                                at (3000, juce::MidiMessage::noteOff (1, 57)) });

    const auto chord = notesOf (noteOns (result.midi));
    const auto pressures = otherThanNotes (result.midi);
    // There must be one pressure per chord note of 57. Key 58's pressure must add nothing, or the
    // count would differ.
    ASSERT_EQ (pressures.size(), chord.size()) << describe (result.midi);

    for (const auto& timed : pressures)
    {
        EXPECT_TRUE (timed.message.isAftertouch());
        EXPECT_EQ (timed.message.getChannel(), 6);
        EXPECT_EQ (timed.message.getAfterTouchValue(), 90);
        // Poly pressure keeps its own position, 1000, and is not moved to a block start.
        EXPECT_EQ (timed.samplePosition, 1000);
    }

    EXPECT_EQ (notesOf (pressures), chord);
}

TEST_F (PluginMidiThroughTest, ControllersFromTheHostDoNotStopChords)
{
    // All-notes-off and sustain from the host pass through like any controller; only the window's
    // PANIC stops the chords with controllers, and a host cannot reach it.
    const auto result =
        play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                at (1024, juce::MidiMessage::controllerEvent (1, 64, 0)), at (1536, juce::MidiMessage::allNotesOff (1)),
                at (4096, juce::MidiMessage::noteOff (1, 57)) });

    const auto offs = noteOffs (result.midi);
    ASSERT_FALSE (offs.empty()) << describe (result.midi);

    // No off may come before the key's own release at 4096.
    for (const auto& off : offs)
        EXPECT_EQ (off.samplePosition, 4096) << describe (result.midi);

    const auto ccs = controllers (result.midi);
    ASSERT_EQ (ccs.size(), 2u) << describe (result.midi);
    EXPECT_EQ (ccs[0].message.getControllerNumber(), 64);
    // JUCE's allNotesOff is controller 123.
    EXPECT_EQ (ccs[1].message.getControllerNumber(), 123);
}
