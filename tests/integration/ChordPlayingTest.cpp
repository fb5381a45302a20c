/*
 * Drives the built plug-in through the shared host fixture and checks how chord notes start and
 * end: strum timing across sample rates and block sizes, latch, a key struck again, a release in
 * the middle of a strum, the output channel, notes that two chords share, stealing when too many
 * chords are held, and fixed note lengths. Most tests first call setPlainTriads so that each key
 * yields a root-position major triad with known notes. They then play a short timed input and
 * inspect the returned MIDI with the fixture's filters. Tests that loop over cases call SetUp
 * again for each case, so every run starts from the initial state with nothing sounding.
 */
#include "HostFixture.h"

#include <map>

// How chords start, end and share notes, seen from a host.
using PluginChordPlayingTest = HostFixture;

namespace
{
// Note-on at a sample position with velocity 100; the channel is 1–16, as JUCE's noteOn takes it.
juce::MidiMessage on (juce::int64 sample, int channel, int note)
{
    return at (sample, juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100));
}
// Note-off at a sample position, using JUCE's default note-off velocity.
juce::MidiMessage off (juce::int64 sample, int channel, int note)
{
    return at (sample, juce::MidiMessage::noteOff (channel, note));
}

// Plain triads in root position on the played note, so every chord's notes are known.
void setPlainTriads()
{
    // Each call fails the current test if the host refuses the text. Inversion 0 and the full
    // 0–127 range keep the triad on the key, so key 60 gives 60 64 67.
    HostFixture::set ("mode", "Accord fixe");
    HostFixture::set ("fixedShape", "Majeur");
    HostFixture::set ("inversion", "0");
    HostFixture::set ("lowNote", "0");
    HostFixture::set ("highNote", "127");
}

// Positions are kept in output order and not sorted, so a test checks the order of events that
// share a time as well as the times themselves.
std::vector<juce::int64> timesOf (const std::vector<TimedMidiMessage>& midi)
{
    std::vector<juce::int64> times;
    for (const auto& m : midi)
        times.push_back (m.samplePosition);
    return times;
}

// Every note-on is matched by a note-off on the same channel and note before the run ends.
bool everyNoteEnds (const std::vector<TimedMidiMessage>& midi)
{
    // One count per channel and note; channel * 128 + note is unique because note numbers stay
    // below 128. An off with no open on is ignored, so it cannot cancel a later note-on.
    std::map<int, int> open;
    for (const auto& m : midi)
    {
        const int key = m.message.getChannel() * 128 + m.message.getNoteNumber();
        if (m.message.isNoteOn())
            ++open[key];
        else if (m.message.isNoteOff() && open[key] > 0)
            --open[key];
    }
    // A count left above zero is a note-on that never got its note-off.
    for (const auto& [key, count] : open)
        if (count != 0)
            return false;
    return true;
}
} // namespace

// For each rate, the output at block size 1 becomes the reference, and the other block sizes must
// give the same bytes at the same sample positions.
TEST_F (PluginChordPlayingTest, StrumTimesDoNotDependOnBlockSizeAtAnyRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> reference;
        for (const int blockSize : { 1, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            // SetUp is run by hand because one TEST_F covers twelve runs; without it a run would
            // inherit the previous run's settings and sounding notes.
            SetUp();
            setPlainTriads();
            set ("strum", "25");
            set ("strumDir", "Bas");
            auto options = defaultOptions();
            options.sampleRate = rate;
            options.blockSizes = { blockSize };
            options.lengthSamples = (juce::int64) rate;
            // A quarter of a second: 11025 samples at 44.1 kHz. The second key lands at 11032, and
            // the first key is released at 11034 while the second chord strums.
            const auto quarter = (juce::int64) (rate / 4);
            const auto result =
                play ({ on (100, 1, 60), on (quarter + 7, 1, 64), off (quarter + 9, 1, 60), off (2 * quarter, 1, 64) },
                      options);
            const auto ons = noteOns (result.midi);
            // Two keys, each a three-note chord.
            ASSERT_EQ (ons.size(), 6u) << describe (result.midi);
            // Each delay is rounded on its own: at 44.1 kHz the steps are 1102.5 and 2205 samples.
            EXPECT_EQ (ons[1].samplePosition - ons[0].samplePosition, std::llround (0.025 * rate));
            EXPECT_EQ (ons[2].samplePosition - ons[0].samplePosition, std::llround (0.050 * rate));
            EXPECT_TRUE (everyNoteEnds (result.midi));
            if (reference.empty())
                reference = timeline (result.midi);
            else
                EXPECT_EQ (timeline (result.midi), reference) << describe (result.midi);
        }
    }
}

// Key 60 latches 60 64 67 through its release at 1000, and the next note-on at 30000 ends them.
// The chord from 67 gets no note-off, so exactly three offs appear.
TEST_F (PluginChordPlayingTest, LatchedChordRingsUntilTheNextNoteOn)
{
    setPlainTriads();
    set ("latch", "On");
    const auto result = play ({ on (0, 1, 60), off (1000, 1, 60), on (30000, 2, 67), off (31000, 2, 67) });
    const auto offs = noteOffs (result.midi);
    ASSERT_EQ (offs.size(), 3u) << describe (result.midi); // the second chord stays latched
    for (const auto& m : offs)
        EXPECT_EQ (m.samplePosition, 30000);
    EXPECT_EQ (notesOf (offs), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (PluginChordPlayingTest, KeyStruckAgainEndsItsChordFirst)
{
    setPlainTriads();
    // The same key on the same channel is struck again while its chord still sounds.
    const auto result = play ({ on (0, 1, 60), on (5000, 1, 60), off (9000, 1, 60) });
    const auto times = timesOf (result.midi);
    // on x3 at 0; at 5000 three offs then three ons; at 9000 three offs.
    ASSERT_EQ (times, (std::vector<juce::int64> { 0, 0, 0, 5000, 5000, 5000, 5000, 5000, 5000, 9000, 9000, 9000 }))
        << describe (result.midi);
    // The first three messages at 5000 must be the offs, so the old chord ends before the new one
    // starts.
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE (result.midi[(size_t) i].message.isNoteOff());
}

TEST_F (PluginChordPlayingTest, ReleaseEndsSoundingNotesAndCancelsUnstruckOnes)
{
    setPlainTriads();
    set ("strum", "100"); // 4800 samples between notes
    // Notes are due at 0, 4800 and 9600. The release at 6000 ends 60 and 64, and 67 is never sent.
    const auto result = play ({ on (0, 1, 60), off (6000, 1, 60) });
    EXPECT_EQ (notesOf (noteOns (result.midi)), (std::vector<int> { 60, 64 })) << describe (result.midi);
    EXPECT_EQ (noteOffs (result.midi).size(), 2u);
    EXPECT_TRUE (everyNoteEnds (result.midi));
}

TEST_F (PluginChordPlayingTest, OutputChannelCarriesEveryChordNote)
{
    setPlainTriads();
    set ("outChannel", "12");
    // The input is on channel 3. All six messages, three ons and three offs, must be on 12.
    const auto result = play ({ on (0, 3, 60), off (4800, 3, 60) });
    ASSERT_EQ (result.midi.size(), 6u);
    for (const auto& m : result.midi)
        EXPECT_EQ (m.message.getChannel(), 12);
}

TEST_F (PluginChordPlayingTest, ChordsSharingANoteKeepItUntilTheLastEnds)
{
    setPlainTriads();
    // C major (60 64 67) and E minor would share 64 and 67; use C and E major (64 68 71): 64 shared.
    const auto result = play ({ on (0, 1, 60), on (1000, 1, 64), off (2000, 1, 60), off (3000, 1, 64) });
    // Stays -1 if no off of 64 appears.
    juce::int64 lastOffOf64 = -1;
    int offsOf64 = 0;
    for (const auto& m : noteOffs (result.midi))
        if (m.message.getNoteNumber() == 64)
        {
            ++offsOf64;
            lastOffOf64 = m.samplePosition;
        }
    // 64 is struck again at 1000 (an off then an on), and ends only with the second chord.
    EXPECT_EQ (offsOf64, 2) << describe (result.midi);
    EXPECT_EQ (lastOffOf64, 3000);
    EXPECT_TRUE (everyNoteEnds (result.midi));
}

TEST_F (PluginChordPlayingTest, TwoHundredFiftySeventhHeldChordStealsTheOldest)
{
    setPlainTriads();
    // Key 100 gives 100 104 107, well above the triads of keys 20–35, which reach no higher than
    // 42.
    std::vector<juce::MidiMessage> events { on (0, 1, 100) }; // the oldest chord: 100 104 107
    int pressed = 1;
    // This adds 255 keys at samples 11 to 265. Channels 1–15 each take 16 notes and channel 16
    // takes 15, so 256 chords are held.
    for (int channel = 1; channel <= 16 && pressed < 256; ++channel)
        for (int note = 20; note < 36 && pressed < 256; ++note, ++pressed)
            events.push_back (on (10 + pressed, channel, note));
    // The 257th held chord.
    events.push_back (on (5000, 2, 90));
    auto options = defaultOptions();
    options.lengthSamples = 6000;
    const auto result = play (events, options);
    // Earlier note-offs only re-strike notes that several chords share; at 5000 the oldest chord ends.
    std::vector<int> stolen;
    for (const auto& m : noteOffs (result.midi))
        if (m.samplePosition == 5000)
            stolen.push_back (m.message.getNoteNumber());
    EXPECT_EQ (stolen, (std::vector<int> { 100, 104, 107 })) << describe (result.midi);
}

TEST_F (PluginChordPlayingTest, FixedLengthsRunOutAtEveryTempo)
{
    setPlainTriads();
    set ("durMode", "Fixe");
    set ("duration", "1/16");
    for (const double bpm : { 90.0, 120.0, 140.0 })
    {
        SCOPED_TRACE (bpm);
        auto options = defaultOptions();
        options.transport.bpm = bpm;
        options.lengthSamples = 24000;
        // The key goes up at 10, so the offs come from the fixed length and not from the release.
        const auto result = play ({ on (0, 1, 60), off (10, 1, 60) }, options);
        const auto offs = noteOffs (result.midi);
        ASSERT_EQ (offs.size(), 3u) << describe (result.midi);
        for (const auto& m : offs)
            EXPECT_EQ (m.samplePosition, std::llround (0.25 * 60.0 / bpm * sampleRate));
    }
}
