/*
 * Checks how the plugin ends sounding chords when the host's transport or bypass state changes
 * during a render. The helpers build a stopped transport and keep the MIDI from a given sample on.
 * Each test schedules its changes through the render options and plays one note. It then checks
 * which note-offs come out, at which sample, and that no controller messages appear.
 */
#include "HostFixture.h"

using PluginTransportTest = HostFixture;

namespace
{
// Transport state with playing set to false and every other field left at its default.
TransportState stopped()
{
    TransportState state;
    state.playing = false;
    return state;
}

// Keeps, in their original order, the messages at or after the given sample.
std::vector<TimedMidiMessage> after (const std::vector<TimedMidiMessage>& midi, juce::int64 sample)
{
    std::vector<TimedMidiMessage> kept;

    for (const auto& timed : midi)
        if (timed.samplePosition >= sample)
            kept.push_back (timed);

    return kept;
}
} // namespace

TEST_F (PluginTransportTest, StopSilencesChordsAtTheNextBlockStart)
{
    struct Case
    {
        juce::int64 stopAt;
        juce::int64 silencedAt; // the first block that starts at or after the stop (blocks of 512)
    };

    // A stop at 2048 falls on a block boundary, 4 × 512, so the note-offs come at 2048; a stop at
    // 2100 falls inside the block 2048–2559, so they wait for 2560.
    for (const auto& c : { Case { 2048, 2048 }, Case { 2100, 2560 } })
    {
        SCOPED_TRACE (c.stopAt);
        // Re-runs the fixture set-up so the second case does not start from where the first left
        // off.
        SetUp();
        auto options = defaultOptions();
        options.transportChanges = { { c.stopAt, stopped() } };
        options.lengthSamples = 8192;
        const auto result = play ({ at (100, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)) }, options);

        const auto chord = notesOf (noteOns (result.midi));
        const auto offs = noteOffs (result.midi);
        ASSERT_GE (chord.size(), 2u) << describe (result.midi);
        EXPECT_EQ (notesOf (offs), chord);
        // One note-off per chord note, so no note is released twice.
        EXPECT_EQ (offs.size(), chord.size()) << describe (result.midi);

        for (const auto& off : offs)
            EXPECT_EQ (off.samplePosition, c.silencedAt);

        EXPECT_TRUE (controllers (result.midi).empty()) << describe (result.midi);
        // The note-on is at sample 100, so from 101 on the output must be the note-offs and
        // nothing else.
        EXPECT_EQ (after (result.midi, 101).size(), offs.size()) << describe (result.midi);
    }
}

TEST_F (PluginTransportTest, StartingTheTransportStopsNothing)
{
    auto options = defaultOptions();
    // Starts stopped and switches at 2048 to a default TransportState, which serves as the running
    // transport here.
    options.transport = stopped();
    options.transportChanges = { { 2048, TransportState {} } };
    const auto result = play ({ at (100, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (6000, juce::MidiMessage::noteOff (1, 57)) },
                              options);

    ASSERT_FALSE (noteOffs (result.midi).empty()) << describe (result.midi);

    // Only the input note-off at 6000 releases the chord; starting the transport at 2048 released
    // nothing.
    for (const auto& off : noteOffs (result.midi))
        EXPECT_EQ (off.samplePosition, 6000);
}

TEST_F (PluginTransportTest, BypassStopsSoundingChordsOnceWithoutControllers)
{
    auto options = defaultOptions();
    // Bypass turns on at 2048 while the chord sounds and stays on through the input note-off at
    // 5000.
    options.bypassChanges = { { 2048, true } };
    options.lengthSamples = 8192;
    const auto result = play ({ at (100, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (5000, juce::MidiMessage::noteOff (1, 57)) },
                              options);

    const auto chord = notesOf (noteOns (result.midi));
    const auto offs = noteOffs (result.midi);
    ASSERT_GE (chord.size(), 2u) << describe (result.midi);
    // Exactly one note-off per chord note, all at 2048: the input note-off at 5000 adds none.
    EXPECT_EQ (offs.size(), chord.size()) << describe (result.midi);
    EXPECT_EQ (notesOf (offs), chord);

    for (const auto& off : offs)
        EXPECT_EQ (off.samplePosition, 2048);

    EXPECT_TRUE (controllers (result.midi).empty()) << describe (result.midi);
}

TEST_F (PluginTransportTest, BypassedNoteLeavesAloneOnTheOutputChannel)
{
    set ("outChannel", "5");
    auto options = defaultOptions();
    options.bypassChanges = { { 0, true } };
    const auto result = play ({ at (1000, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100)),
                                at (3000, juce::MidiMessage::noteOff (2, 60)) },
                              options);

    // Under bypass from the start, the note comes out as just two messages, with the same note,
    // velocity and timing but moved from channel 2 to outChannel 5.
    ASSERT_EQ (result.midi.size(), 2u) << describe (result.midi);
    EXPECT_TRUE (result.midi[0].message.isNoteOn());
    EXPECT_EQ (result.midi[0].message.getNoteNumber(), 60);
    EXPECT_EQ (result.midi[0].message.getChannel(), 5);
    EXPECT_EQ (result.midi[0].message.getVelocity(), 100);
    EXPECT_EQ (result.midi[0].samplePosition, 1000);
    EXPECT_TRUE (result.midi[1].message.isNoteOff());
    EXPECT_EQ (result.midi[1].message.getNoteNumber(), 60);
    EXPECT_EQ (result.midi[1].message.getChannel(), 5);
    EXPECT_EQ (result.midi[1].samplePosition, 3000);
}

TEST_F (PluginTransportTest, LeavingBypassStopsWhatSoundsThere)
{
    auto options = defaultOptions();
    // Bypassed from sample 0, left at 2048.
    options.bypassChanges = { { 0, true }, { 2048, false } };
    options.lengthSamples = 6144;
    // The note-on at 500 falls in the bypassed stretch and no note-off is ever played.
    const auto result = play ({ at (500, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100)) }, options);

    const auto offs = noteOffs (result.midi);
    ASSERT_EQ (offs.size(), 1u) << describe (result.midi);
    EXPECT_EQ (offs[0].message.getNoteNumber(), 60);
    // Leaving bypass releases that note at exactly 2048 with a single note-off and no controllers.
    EXPECT_EQ (offs[0].samplePosition, 2048);
    EXPECT_TRUE (controllers (result.midi).empty()) << describe (result.midi);
}
