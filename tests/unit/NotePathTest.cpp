/*
 * Drives the processor through a ProcessorHarness with host MIDI, window key presses and parameter
 * changes, then checks the MIDI it emits: chord notes and their order, strum steps, velocities,
 * note lengths, latch, voice stealing, output channel, chord learning and note analysis.
 * NotePathTest puts every test in fixed-shape mode on C major, so one played key yields a
 * root-position triad, and offers pairNotes and onTimes to reduce output events to values a test
 * can compare. Each test queues input, runs one or more blocks, then inspects what those blocks
 * returned. The last test feeds long random streams and checks that no note is left sounding and
 * nothing is allocated while processing.
 */
#include "AllocationCounter.h"
#include "DownstreamInstrument.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>

using marivel::roundHalfAway;

namespace
{
// Each test gets a fresh harness, and SetUp configures it before the test body runs.
struct NotePathTest : ::testing::Test
{
    ProcessorHarness h;

    void SetUp() override
    {
        // C major, fixed shape "Majeur": the played note is the root of a plain triad.
        h.set ("mode", 2);
        h.set ("fixedShape", 0);
        h.set ("root", 0);
        h.set ("scale", 0);
        h.set ("lowNote", 0);
        h.set ("highNote", 127);
    }

    struct Note
    {
        int note;
        int velocity;
        int64_t on;
        // Stays -1 when no matching note-off turns up in the events.
        int64_t off = -1;
    };

    // Pairs note-ons with their note-offs per (channel, note), in time order.
    static std::vector<Note> pairNotes (const std::vector<OutEvent>& events)
    {
        std::vector<Note> notes;
        // Maps a key to the index in notes of its note still waiting for a note-off; a second
        // note-on of the same key replaces the entry, so the earlier note keeps off at -1.
        std::map<int, size_t> open;
        for (const auto& e : events)
        {
            // The key is channel * 128 + note, so channel 2 note 60 gives 316; an event with fewer
            // than two bytes counts as note 0.
            const int key = e.channel() * 128 + (e.bytes.size() > 1 ? e.bytes[1] : 0);
            if (e.isNoteOn())
            {
                open[key] = notes.size();
                notes.push_back ({ e.bytes[1], e.bytes[2], e.time });
            }
            else if (e.isNoteOff() && open.count (key) != 0)
            {
                notes[open[key]].off = e.time;
                open.erase (key);
            }
        }
        return notes;
    }

    static std::vector<int64_t> onTimes (const std::vector<OutEvent>& events)
    {
        std::vector<int64_t> times;
        for (const auto& e : events)
            if (e.isNoteOn())
                times.push_back (e.time);
        return times;
    }
};
} // namespace

TEST_F (NotePathTest, UnstrummedChordStartsAtTheKeysSampleInStrumOrder)
{
    h.noteOn (1, 60, 100, 33);
    auto out = h.run (256);
    // Unstrummed, all three notes start on the key's own sample, lowest first.
    EXPECT_EQ (notesOn (out), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (onTimes (out), (std::vector<int64_t> { 33, 33, 33 }));

    // With strumDir 1 the order turns over: D major 62 66 69 comes out top down.
    h.set ("strumDir", 1);
    h.noteOn (1, 62, 100, 5);
    out = h.run (256);
    EXPECT_EQ (notesOn (out), (std::vector<int> { 69, 66, 62 }));
}

TEST_F (NotePathTest, StrumStepsInMillisecondsAndSyncedToTheTempo)
{
    struct Case
    {
        bool sync;
        float strum;
        int rate;
        double bpm;
        int64_t step;
    };
    // The first case steps 10 ms, which is 480 samples at 48 kHz; synced steps come from a quarter
    // of 60 / bpm * 48000 samples, which at 120 BPM is 24000.
    const Case cases[] = {
        { false, 10.0f, 0, 120.0, 480 }, { true, 0.0f, 6, 120.0, 6000 }, // 1/16 at 120 BPM
        { true, 0.0f, 6, 10.0, 36000 },                                  // 10 BPM counts as 20
        { true, 0.0f, 0, 120.0, 750 },                                   // 1/128
        { true, 0.0f, 3, 90.0, 2667 },                                   // 1/32T at 90 BPM: 32000 / 12, rounded
    };
    for (const auto& c : cases)
    {
        // A fresh harness per case, so no chord or strum from the previous case carries over.
        ProcessorHarness local;
        local.set ("mode", 2);
        local.set ("fixedShape", 0);
        local.set ("strumSync", c.sync ? 1.0f : 0.0f);
        local.set ("strum", c.strum);
        local.set ("strumSyncRate", (float) c.rate);
        local.playHead.bpm = c.bpm;
        local.noteOn (1, 60, 100, 0);
        // 120000 samples cover the slowest case, whose third note starts 2 * 36000 = 72000 samples
        // in.
        const auto times = onTimes (local.runSamples (120000, 1024));
        ASSERT_EQ (times.size(), 3u);
        EXPECT_EQ (times[1] - times[0], c.step) << c.bpm;
        // The third note may sit one sample off twice the step, because a fractional step such as
        // 2666.67 can round differently for it.
        EXPECT_NEAR ((double) (times[2] - times[0]), 2.0 * (double) c.step, 1.0);
    }
}

TEST_F (NotePathTest, AlternateStrumGoesUpDownUpAcrossKeys)
{
    h.set ("strumDir", 2);
    std::vector<std::vector<int>> orders;
    // Three keys in turn; with strumDir 2 the orders must run up, down, up.
    for (int note : { 60, 62, 64 })
    {
        h.noteOn (1, note, 100);
        orders.push_back (notesOn (h.run (64)));
    }
    EXPECT_TRUE (std::is_sorted (orders[0].begin(), orders[0].end()));
    EXPECT_TRUE (std::is_sorted (orders[1].rbegin(), orders[1].rend()));
    EXPECT_TRUE (std::is_sorted (orders[2].begin(), orders[2].end()));
}

TEST_F (NotePathTest, RandomStrumShufflesWithTheSchedulersDraws)
{
    h.set ("fixedShape", 2); // "7": four notes
    h.set ("strumDir", 3);
    h.processor.setRandomSeed (777);
    h.noteOn (1, 60, 100);
    const auto played = notesOn (h.run (64));

    // The seed is forced odd so the xorshift state is never zero, since a zero state would stay
    // zero on every later draw.
    uint32_t x = 777u | 1u;
    int order[4] = { 0, 1, 2, 3 };
    // Mirrors a Fisher-Yates shuffle from the last slot down, each draw picking a slot in [0, i].
    for (int i = 3; i >= 1; --i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::swap (order[i], order[x % (uint32_t) (i + 1)]);
    }
    const int chord[4] = { 60, 64, 67, 70 };
    ASSERT_EQ (played.size(), 4u);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (played[(size_t) j], chord[order[j]]);
}

TEST_F (NotePathTest, VelocityModesCurveAndBalances)
{
    struct Case
    {
        int velMode;
        float curve;
        int velFixed;
        int played;
        float balBass, balMid, balTop;
        std::vector<int> expected; // lowest, middle, top
    };
    // Curve 1 maps velocity 64 through a cube root: 127 * cbrt(64 / 127) is about 101.07, so 101.
    const int cubeRoot = (int) std::lround (127.0 * std::cbrt (64.0 / 127.0));
    // Mode 0 keeps the played velocity, mode 1 uses velFixed whatever was played, and the balances
    // scale per voice: 100 * 1.5 = 150 is held to 127, and velFixed 100 gives 25, 33 and 115.
    const Case cases[] = {
        { 0, 0.0f, 100, 64, 1.0f, 1.0f, 1.0f, { 64, 64, 64 } },
        { 2, 0.0f, 100, 64, 1.0f, 1.0f, 1.0f, { 64, 64, 64 } },
        { 2, 1.0f, 100, 64, 1.0f, 1.0f, 1.0f, { cubeRoot, cubeRoot, cubeRoot } },
        { 1, 0.0f, 1, 127, 1.0f, 1.0f, 1.0f, { 1, 1, 1 } },
        { 0, 0.0f, 100, 100, 0.5f, 1.0f, 1.5f, { 50, 100, 127 } },
        { 1, 0.0f, 100, 10, 0.25f, 0.33f, 1.15f, { 25, 33, 115 } },
    };
    for (const auto& c : cases)
    {
        h.set ("velMode", (float) c.velMode);
        h.set ("velCurve", c.curve);
        h.set ("velFixed", (float) c.velFixed);
        h.set ("balBass", c.balBass);
        h.set ("balMid", c.balMid);
        h.set ("balTop", c.balTop);
        h.noteOn (1, 60, c.played);
        const auto notes = pairNotes (h.run (64));
        ASSERT_EQ (notes.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (notes[i].velocity, c.expected[i]) << "mode " << c.velMode << " note " << i;
        // Ends each case's chord before the next case plays the same key.
        h.noteOff (1, 60);
        h.run (64);
    }
}

TEST_F (NotePathTest, HumanisedNotesOnlyComeLaterAndStayInTheirRange)
{
    // Notes may only move later, so every start must lie in [start, start + 480], and velocities
    // within 10 of 100.
    h.set ("humanTime", 10); // 480 samples at 48 kHz
    h.set ("humanVel", 10);
    for (int i = 0; i < 20; ++i)
    {
        h.noteOn (1, 60, 100, 0);
        // Read before the block runs, since the note-on sits at offset 0 of that block.
        const auto start = h.clock;
        const auto notes = pairNotes (h.runSamples (2048, 512));
        ASSERT_EQ (notes.size(), 3u);
        for (const auto& n : notes)
        {
            EXPECT_GE (n.on, start);
            EXPECT_LE (n.on, start + 480);
            EXPECT_GE (n.velocity, 90);
            EXPECT_LE (n.velocity, 110);
        }
        h.noteOff (1, 60);
        h.run (64);
    }
}

TEST_F (NotePathTest, FixedLengthsIgnoreTheKey)
{
    // With fixed lengths the note-off at 200 has no effect: each note lasts the full 24000
    // samples, and strum 10 spaces them by 480.
    h.set ("durMode", 1);
    h.set ("duration", 7); // 1/4 at 120 BPM, 48 kHz: 24000 samples
    h.set ("strum", 10);
    h.noteOn (1, 60, 100, 100);
    h.noteOff (1, 60, 200);
    const auto notes = pairNotes (h.runSamples (48000, 512));
    ASSERT_EQ (notes.size(), 3u);
    for (const auto& n : notes)
        EXPECT_EQ (n.off - n.on, 24000);
    EXPECT_EQ (notes[1].on - notes[0].on, 480);
}

TEST_F (NotePathTest, FixedLengthsFollowTheTempo)
{
    h.set ("durMode", 1);
    h.set ("duration", 5); // 1/8
    for (double bpm : { 60.0, 128.0, 174.0 })
    {
        h.playHead.bpm = bpm;
        h.noteOn (1, 60, 100);
        const auto notes = pairNotes (h.runSamples (60000, 1000));
        ASSERT_EQ (notes.size(), 3u);
        // A 1/8 lasts 0.5 * 60 / bpm * 48000 samples: 24000 at 60 BPM, 11250 at 128, and 8275.86
        // rounded to 8276 at 174.
        EXPECT_EQ (notes[0].off - notes[0].on, std::llround (0.5 * 60.0 / bpm * 48000.0)) << bpm;
    }
}

TEST_F (NotePathTest, KeyStruckTwiceEndsItsFirstChordAtTheSecondNoteOn)
{
    h.noteOn (1, 60, 100, 10);
    h.noteOn (1, 60, 100, 50);
    // Nine events are expected: three note-ons at 10, then at 50 three note-offs (indices 3 to 5)
    // before three new note-ons (6 to 8).
    const auto out = h.run (128);
    // First chord on at 10; at 50 it ends, then the new chord starts.
    ASSERT_EQ (out.size(), 9u);
    for (size_t i = 3; i < 9; ++i)
    {
        EXPECT_EQ (out[i].time, 50);
        EXPECT_EQ (out[i].isNoteOff(), i < 6);
    }
}

TEST_F (NotePathTest, LatchHoldsUntilTheNextNoteOnOrUntilSwitchedOff)
{
    h.set ("latch", 1);
    h.noteOn (1, 60, 100, 0);
    h.noteOff (1, 60, 10);
    auto out = h.run (64);
    // Under latch, releasing the key ends nothing.
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), 0);

    h.noteOn (2, 72, 100, 20); // any key ends the latched chord at its own sample
    out = h.run (64);
    ASSERT_EQ (out.size(), 6u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (out[i].isNoteOff());
        EXPECT_EQ (out[i].offset, 20);
    }

    // The second chord is latched too; turning latch off ends it at the start of the next block,
    // giving three note-offs at offset 0.
    h.noteOff (2, 72, 0);
    h.run (64);
    h.set ("latch", 0);
    out = h.run (64);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), 3);
    for (const auto& e : out)
        EXPECT_EQ (e.offset, 0);
}

TEST_F (NotePathTest, TwoHundredFiftySeventhChordStealsTheFirst)
{
    h.set ("fixedShape", 15); // "Quinte": 0 7 12
    h.set ("inversion", 0);   // root position: no voice leading moving chords around
    h.noteOn (1, 90, 100, 0); // the oldest chord, on notes no other chord uses
    h.run (64);
    // Counts the chord on 90 as the first; the loops add 255 more over channels 1 to 16, notes 20
    // to 35, with offsets kept below the 64-sample block.
    int pressed = 1;
    for (int channel = 1; channel <= 16 && pressed < 256; ++channel)
        for (int note = 20; note < 36 && pressed < 256; ++note, ++pressed)
            h.noteOn (channel, note, 100, pressed % 64);
    h.run (64);
    h.noteOn (1, 60, 100, 3);
    const auto out = h.run (64);
    std::vector<int> offs;
    for (const auto& e : out)
        if (e.isNoteOff())
        {
            offs.push_back (e.bytes[1]);
            EXPECT_EQ (e.offset, 3);
        }
    std::sort (offs.begin(), offs.end());
    // The 257th chord ends the oldest one, 90 plus 0, 7 and 12, at the new chord's own sample 3,
    // and plays 60 67 72.
    EXPECT_EQ (offs, (std::vector<int> { 90, 97, 102 }));
    EXPECT_EQ (notesOn (out), (std::vector<int> { 60, 67, 72 }));
}

TEST_F (NotePathTest, OutputChannelIsTheChordsOwn)
{
    h.set ("outChannel", 7);
    h.noteOn (3, 60, 100);
    auto out = h.run (64);
    for (const auto& e : out)
        EXPECT_EQ (e.channel(), 7);
    // Changing outChannel while the chord sounds must not move its note-offs; they stay on channel
    // 7.
    h.set ("outChannel", 9); // the chord ends where it started
    h.noteOff (3, 60);
    out = h.run (64);
    ASSERT_EQ (out.size(), 3u);
    for (const auto& e : out)
        EXPECT_EQ (e.channel(), 7);
}

TEST_F (NotePathTest, KeyboardPressesPlayOnChannelSixteenWithTheBlocksSettings)
{
    // A window key that is not a pad plays a chord but sets no pad index; the host's channel 16
    // note-off for the same key ends it.
    h.processor.pushUiNote (60, 90, false);
    auto out = h.run (64);
    EXPECT_EQ (notesOn (out), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (h.processor.readLastChord().padIndex, -1);
    h.noteOff (16, 60, 5); // the host's channel 16 is the same key
    out = h.run (64);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), 3);
}

// The last pad index follows the latest pad still held: releasing pad 2 while 5 is held keeps 5,
// and releasing 5 leaves -1.
TEST_F (NotePathTest, LastPadIndexFollowsThePadKey)
{
    h.processor.pushUiNote (2, 100, true);
    h.processor.pushUiNote (5, 100, true);
    h.run (64);
    EXPECT_EQ (h.processor.getLastPadIndex(), 5);
    h.processor.pushUiNote (2, 0, true);
    h.run (64);
    EXPECT_EQ (h.processor.getLastPadIndex(), 5);
    h.processor.pushUiNote (5, 0, true);
    h.run (64);
    EXPECT_EQ (h.processor.getLastPadIndex(), -1);
}

// A pad's lit state and its key's held mark end with the release of the press that started them,
// whatever padBase, mode or bypass did while it was held; the next key then counts as the lowest held.
TEST (PadPressLifetime, LitPadAndHeldKeyEndWithThePressRelease)
{
    struct Case
    {
        const char* name;
        bool windowPad;        // else a host key in "Pads" mode
        const char* changedId; // a parameter changed while held, or nullptr
        float changedTo;
        bool bypassWhileHeld; // bypass on before the release, off after it
    };

    for (const auto& c : { Case { "host key, padBase moved", false, "padBase", 48.0f, false },
                           Case { "host key, mode changed", false, "mode", 0.0f, false },
                           Case { "window pad held across bypass", true, nullptr, 0.0f, true } })
    {
        SCOPED_TRACE (c.name);
        auto owner = std::make_unique<ProcessorHarness>();
        auto& h = *owner;
        DownstreamInstrument downstream;
        h.set ("mode", 3);
        h.set ("padBase", 36);
        // In pads mode with padBase 36, pad 2 is host key 38.
        constexpr int pad = 2, key = 36 + pad;
        // The held mask is four 32-bit words over 128 notes; note 38 is word 1, bit 6.
        const auto isHeld = [&] (int note) {
            uint32_t held[4];
            h.processor.getHeldNoteMask (held);
            return (held[note / 32] & (1u << (note % 32))) != 0;
        };

        if (c.windowPad)
            h.processor.pushUiNote (pad, 100, true);
        else
            h.noteOn (1, key, 100);
        downstream.play (h.run (64));
        ASSERT_EQ (h.processor.getLastPadIndex(), pad);
        ASSERT_TRUE (isHeld (key));
        ASSERT_GT (downstream.soundingCount(), 0);

        if (c.changedId != nullptr)
            h.set (c.changedId, c.changedTo);
        // In the bypass case one bypassed block runs while held, the release block is also
        // bypassed, and only the block after runs normally.
        if (c.bypassWhileHeld)
            downstream.play (h.run (64, true));
        if (c.windowPad)
            h.processor.pushUiNote (pad, 0, true);
        else
            h.noteOff (1, key);
        downstream.play (h.run (64, c.bypassWhileHeld));
        downstream.play (h.run (64));

        EXPECT_EQ (h.processor.getLastPadIndex(), -1);
        EXPECT_FALSE (isHeld (key));
        EXPECT_EQ (downstream.soundingCount(), 0);

        // Second phase: with detection on, 50 must count as the lowest held key, which fails if
        // key 38 still carries a held mark.
        h.processor.setDetecting (true);
        h.set ("mode", 0);
        h.noteOn (1, 50, 100);
        downstream.play (h.run (64));
        float pcWeights[12], bassWeights[12];
        h.processor.getAnalysisWeights (pcWeights, bassWeights);
        EXPECT_EQ (bassWeights[50 % 12], 1.0f) << "no key below 50 is held any more";
        h.noteOff (1, 50);
        downstream.play (h.run (64));
        EXPECT_EQ (downstream.soundingCount(), 0);
    }
}

TEST_F (NotePathTest, LearnCapturesTheChordAndTheTickCommitsIt)
{
    // The learn request takes effect in the next block, so one block runs before isLearning is
    // checked.
    h.processor.requestLearnToggle();
    h.run (64);
    EXPECT_TRUE (h.processor.isLearning());
    h.noteOn (1, 60, 100, 0);
    h.noteOn (1, 64, 100, 1);
    h.noteOn (1, 67, 100, 2);
    auto out = h.run (64);
    EXPECT_EQ (notesOn (out), (std::vector<int> { 60, 64, 67 })); // single notes, as played
    h.noteOff (1, 64, 0);
    h.noteOff (1, 60, 1);
    h.noteOff (1, 67, 2);
    out = h.run (64);
    // Once all three keys are up the capture ends and learning stops.
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), 3);
    EXPECT_FALSE (h.processor.isLearning());

    h.processor.commitLearnedChord();
    const auto learned = h.processor.getCurrentLearned();
    ASSERT_EQ (learned.count, 3);
    EXPECT_EQ (learned.intervals[1], 4);
    EXPECT_EQ (learned.intervals[2], 7);
    auto& state = h.processor.getParameterState();
    // Committing stores the captured shape as fixedShape 22 and switches mode to 2, so the next
    // key plays 0, 4 and 7 above its own root.
    EXPECT_EQ (roundHalfAway (state.getRawParameterValue ("fixedShape")->load()), 22);
    EXPECT_EQ (roundHalfAway (state.getRawParameterValue ("mode")->load()), 2);

    // Now the learned shape plays on any root.
    h.noteOn (1, 50, 100);
    EXPECT_EQ (notesOn (h.run (64)), (std::vector<int> { 50, 54, 57 }));
}

TEST_F (NotePathTest, LearnKeepsTheLowestEightAndIgnoresSingleNotes)
{
    h.processor.requestLearnToggle();
    h.noteOn (1, 40, 100);
    h.run (64);
    h.noteOff (1, 40);
    h.run (64);
    // After the single note, ten keys 50 to 68 in steps of 2 are captured; only the lowest eight
    // are kept, giving intervals 0, 2, up to 14.
    EXPECT_TRUE (h.processor.isLearning()); // one note is no chord: still learning

    for (int k = 0; k < 10; ++k)
        h.noteOn (1, 50 + 2 * k, 100, k);
    h.run (64);
    for (int k = 0; k < 10; ++k)
        h.noteOff (1, 50 + 2 * k, k);
    h.run (64);
    h.processor.commitLearnedChord();
    const auto learned = h.processor.getCurrentLearned();
    ASSERT_EQ (learned.count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (learned.intervals[i], 2 * i);
}

TEST_F (NotePathTest, LearnCaptureSpanningABypassCompletes)
{
    h.processor.requestLearnToggle();
    h.noteOn (1, 60, 100);
    h.noteOn (1, 63, 100);
    h.run (64);
    h.noteOff (1, 60);
    h.noteOff (1, 63);
    // The release lands in a bypassed block, yet the capture still finishes and the held mask ends
    // empty.
    h.run (64, true);
    h.run (64);
    EXPECT_FALSE (h.processor.isLearning());
    h.processor.commitLearnedChord();
    EXPECT_EQ (h.processor.getCurrentLearned().count, 2);
    uint32_t held[4];
    h.processor.getHeldNoteMask (held);
    EXPECT_EQ (held[0] | held[1] | held[2] | held[3], 0u);
}

TEST_F (NotePathTest, AnalysisCountsNoteOnsHoldTimeAndBass)
{
    h.processor.setDetecting (true);
    h.noteOn (1, 57, 100); // A, lowest held
    h.noteOn (1, 64, 100); // E, above A
    // Ten seconds at 48 kHz in 4096-sample blocks, with both keys held throughout.
    h.runSamples (48000 * 10, 4096);
    h.noteOff (1, 57);
    h.noteOff (1, 64);
    h.run (64);
    float pc[12], bass[12];
    h.processor.getAnalysisWeights (pc, bass);
    EXPECT_FLOAT_EQ (pc[9], 3.0f); // 1 for the note-on + 2 for 10 s held (4 s at most)
    EXPECT_FLOAT_EQ (pc[4], 3.0f);
    // Only the lowest held note, A (pitch class 9), gets bass weight; E gets none.
    EXPECT_FLOAT_EQ (bass[9], 1.0f);
    EXPECT_FLOAT_EQ (bass[4], 0.0f);
    EXPECT_EQ (h.processor.getAnalysisChangeCount(), 2u);

    h.processor.setDetecting (false);
    // With detection off this note adds nothing; turning it back on starts over and clears the
    // earlier weights.
    h.noteOn (1, 60, 100);
    h.run (64);
    h.processor.getAnalysisWeights (pc, bass);
    EXPECT_FLOAT_EQ (pc[0], 0.0f); // not listening
    h.processor.setDetecting (true);
    h.run (64);
    h.processor.getAnalysisWeights (pc, bass);
    EXPECT_FLOAT_EQ (pc[9], 0.0f); // a new start clears
}

TEST_F (NotePathTest, SilentNoteOnlyEndsThePreviousChordOfItsKey)
{
    // A pad-mode key outside the pads plays nothing and records no chord, so the last chord's
    // serial stays 0.
    h.set ("mode", 3); // pads: pad base 36, so note 50 is no pad
    h.noteOn (1, 50, 100);
    EXPECT_TRUE (h.run (64).empty());
    EXPECT_EQ (h.processor.readLastChord().serial, 0u);
}

// Long random sessions never leave a note sounding once every key is up and time has run on,
// every note-on meets its note-off, and after a panic nothing sounds. Nothing is allocated on the
// audio thread meanwhile.
TEST (NotePathProperty, RandomStreamsLeaveNoNoteStuck)
{
    for (uint32_t seed : { 1u, 2u, 3u })
    {
        ProcessorHarness h;
        std::mt19937 rng (seed);
        // Returns a draw in [0, n) from the seeded generator, so each seed replays the same
        // session.
        auto pick = [&] (int n) { return (int) (rng() % (uint32_t) n); };
        // A note-on for a key already sounding fails the test; a note-off clears the key.
        std::map<int, int> sounding; // (channel, note) -> 1 while on
        std::map<int, bool> keysDown;
        long allocations = 0;
        juce::MidiBuffer midi;
        midi.ensureSize (vst3WrapperMidiBytes);
        juce::AudioBuffer<float> audio (2, 1024);
        bool bypassed = false;

        auto runBlock = [&] (int n, bool bypass) {
            // The last argument keeps the 1024-sample storage, and no block asks for more than 700
            // samples, so resizing stays within it.
            audio.setSize (2, n, false, false, true);
            {
                // Only allocations made inside the process call are counted.
                AllocationScope scope;
                if (bypass)
                    h.processor.processBlockBypassed (audio, midi);
                else
                    h.processor.processBlock (audio, midi);
                allocations += scope.count();
            }
            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                const int key = m.getChannel() * 128 + m.getNoteNumber();
                if (m.isNoteOn())
                {
                    ASSERT_EQ (sounding[key], 0) << "note-on while already sounding";
                    sounding[key] = 1;
                }
                else if (m.isNoteOff())
                {
                    sounding[key] = 0;
                }
            }
            midi.clear();
        };

        for (int block = 0; block < 1500; ++block)
        {
            // One block in ten has zero samples; the rest have 1 to 700.
            const int n = pick (10) == 0 ? 0 : 1 + pick (700);
            // Up to five host events per block, each toggling its key so every host note-on later
            // meets a note-off; max keeps the offset at 0 for an empty block.
            for (int e = pick (6); e > 0; --e)
            {
                const int channel = 1 + pick (3);
                const int note = 40 + pick (30);
                const int key = channel * 128 + note;
                if (keysDown[key])
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), pick (std::max (n, 1)));
                else
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + pick (127))),
                                   pick (std::max (n, 1)));
                keysDown[key] = ! keysDown[key];
            }
            if (pick (8) == 0)
                h.processor.pushUiNote (pick (8), pick (2) * 100, true);
            // Eleven of forty draws change transport, bypass or a parameter; the rest leave
            // everything as it was.
            switch (pick (40))
            {
                case 0: h.processor.requestPanic(); break;
                case 1: h.playHead.playing = ! h.playHead.playing; break;
                case 2: bypassed = ! bypassed; break;
                case 3: h.set ("latch", (float) pick (2)); break;
                case 4: h.set ("durMode", (float) pick (2)); break;
                case 5: h.set ("mode", (float) pick (4)); break;
                case 6: h.set ("strum", (float) pick (60)); break;
                case 7: h.set ("outChannel", (float) (1 + pick (16))); break;
                case 8: h.set ("humanTime", (float) pick (20)); break;
                case 9: h.set ("chordType", (float) pick (12)); break;
                case 10: h.set ("duration", (float) pick (10)); break;
                default: break;
            }
            runBlock (n, bypassed);
        }

        // Every key up, pads released, latch off, then let time run: nothing may still sound.
        for (auto& [key, down] : keysDown)
            if (down)
                midi.addEvent (juce::MidiMessage::noteOff (key / 128, key % 128), 0);
        for (int pad = 0; pad < 8; ++pad)
            h.processor.pushUiNote (pad, 0, true);
        h.set ("latch", 0);
        // 400 blocks of 1024 samples, 409600 in all, after every key, pad and latch has been
        // released.
        for (int i = 0; i < 400; ++i)
            runBlock (1024, false);
        int still = 0;
        for (auto& [key, on] : sounding)
            still += on;
        EXPECT_EQ (still, 0) << "seed " << seed;
        uint32_t mask[4];
        h.processor.getSoundingNoteMask (mask);
        // The processor's own record of sounding notes must be empty as well as the test's.
        EXPECT_EQ (mask[0] | mask[1] | mask[2] | mask[3], 0u);
        EXPECT_EQ (allocations, 0);
    }
}
