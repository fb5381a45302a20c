/*
 * Follows a single key through the default settings to its chord and checks the chord's notes and
 * timing. It covers pitch classes, range, channel, velocity, strum in milliseconds and synced to
 * tempo, and fixed durations. The helpers reduce output to sorted pitch classes or sorted note-on
 * times so that checks do not depend on voicing or output order. Looping tests call SetUp for each
 * case so every case starts from the initial state.
 */
#include "HostFixture.h"

#include <algorithm>

using PluginNotePathTest = HostFixture;

namespace
{
// Note % 12, sorted and deduplicated, so octave doubling or voicing cannot change the result.
std::vector<int> pitchClassesOf (const std::vector<int>& notes)
{
    std::vector<int> classes;

    for (auto note : notes)
        classes.push_back (note % 12);

    std::sort (classes.begin(), classes.end());
    classes.erase (std::unique (classes.begin(), classes.end()), classes.end());
    return classes;
}

// Sorted, so the check ignores the order in which equal-time notes leave.
std::vector<juce::int64> onTimes (const std::vector<TimedMidiMessage>& midi)
{
    std::vector<juce::int64> times;

    for (const auto& timed : noteOns (midi))
        times.push_back (timed.samplePosition);

    std::sort (times.begin(), times.end());
    return times;
}
} // namespace

TEST_F (PluginNotePathTest, NoteMakesTheDefaultSeventhChord)
{
    // Defaults: A natural minor, chord type 7, up to 5 voices between A1 and E5, output channel 1.
    const auto result = play ({ at (100, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (3000, juce::MidiMessage::noteOff (1, 57)) });

    const auto ons = noteOns (result.midi);
    const auto chord = notesOf (ons);
    ASSERT_EQ (ons.size(), 4u) << describe (result.midi);
    EXPECT_EQ (chord.size(), 4u);
    // A, C, E and G have pitch classes 9, 0, 4 and 7, giving {0, 4, 7, 9} when sorted.
    EXPECT_EQ (pitchClassesOf (chord), (std::vector<int> { 0, 4, 7, 9 })) << describe (result.midi);

    for (const auto& on : ons)
    {
        EXPECT_EQ (on.samplePosition, 100);
        EXPECT_EQ (on.message.getChannel(), 1);
        EXPECT_EQ (on.message.getVelocity(), 100);
        // 45 to 88 is A1 to E5, with note 60 named C3.
        EXPECT_GE (on.message.getNoteNumber(), 45);
        EXPECT_LE (on.message.getNoteNumber(), 88);
    }

    const auto offs = noteOffs (result.midi);
    EXPECT_EQ (notesOf (offs), chord);

    for (const auto& off : offs)
        EXPECT_EQ (off.samplePosition, 3000);
}

TEST_F (PluginNotePathTest, PlayedNoteNeverEchoes)
{
    // The input is on channel 3 and the output channel is 9, so an echo of the played key would
    // show up on channel 3.
    set ("outChannel", "9");
    const auto result = play ({ at (0, juce::MidiMessage::noteOn (3, 57, (juce::uint8) 90)),
                                at (1000, juce::MidiMessage::noteOff (3, 57)),
                                at (2000, juce::MidiMessage::noteOn (3, 64, (juce::uint8) 90)),
                                at (3000, juce::MidiMessage::noteOff (3, 64)) });

    ASSERT_GE (noteOns (result.midi).size(), 4u) << describe (result.midi);

    for (const auto& timed : result.midi)
        EXPECT_EQ (timed.message.getChannel(), 9) << describe (result.midi);
}

TEST_F (PluginNotePathTest, StrumSyncFollowsTheHostTempo)
{
    struct Case
    {
        const char* name;
        bool hasPlayHead;
        double bpm;
        juce::int64 spacing; // samples between two strummed notes, 1/16 at 48 kHz
    };

    // A sixteenth is a quarter of a beat. At 120 BPM that is 0.125 s, or 6000 samples at 48 kHz.
    // At 60 BPM it is 12000, and at 20 BPM 36000.
    const Case cases[] = {
        { "120 BPM", true, 120.0, 6000 },
        { "60 BPM", true, 60.0, 12000 },
        { "10 BPM counts as 20", true, 10.0, 36000 },
        { "no play head: 120 BPM", false, 60.0, 6000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set ("strumSync", "on");
        set ("strumSyncRate", "1/16");
        auto options = defaultOptions();
        // With no play head, the bpm of 60 set below is not the tempo used; the spacing must still
        // be 6000.
        options.transport.hasPlayHead = c.hasPlayHead;
        options.transport.bpm = c.bpm;
        const auto result = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                    at (4 * c.spacing, juce::MidiMessage::noteOff (1, 57)) },
                                  options);

        EXPECT_EQ (onTimes (result.midi), (std::vector<juce::int64> { 0, c.spacing, 2 * c.spacing, 3 * c.spacing }))
            << describe (result.midi);
    }
}

TEST_F (PluginNotePathTest, StrumInMillisecondsGoesUpByDefault)
{
    set ("strum", "10");
    const auto result = play ({ at (1000, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (9000, juce::MidiMessage::noteOff (1, 57)) });

    const auto ons = noteOns (result.midi);
    ASSERT_EQ (ons.size(), 4u) << describe (result.midi);

    for (size_t i = 0; i < ons.size(); ++i)
    {
        // 10 ms at 48 kHz is 480 samples. The default direction is up, so each note is higher than
        // the one before.
        EXPECT_EQ (ons[i].samplePosition, 1000 + 480 * (juce::int64) i);

        if (i > 0)
        {
            EXPECT_GT (ons[i].message.getNoteNumber(), ons[i - 1].message.getNoteNumber());
        }
    }
}

TEST_F (PluginNotePathTest, FixedDurationFollowsTheHostTempo)
{
    set ("durMode", "Fixe");
    set ("duration", "1/4");
    auto options = defaultOptions();
    // Long enough to include the note-offs at 24000.
    options.lengthSamples = 30000;
    const auto result = play (
        { at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)), at (1000, juce::MidiMessage::noteOff (1, 57)) },
        options);

    const auto offs = noteOffs (result.midi);
    ASSERT_EQ (offs.size(), 4u) << describe (result.midi);

    // A quarter note at 120 BPM is 0.5 s, or 24000 samples. The release at 1000 does not end the
    // notes in fixed mode.
    for (const auto& off : offs)
        EXPECT_EQ (off.samplePosition, 24000);
}
