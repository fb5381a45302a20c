/*
 * Exercises ChordPlayer and, through NoteScheduler and buildExportNotes, the two ways a built
 * chord is struck. The player tests check that the bass is listed before the voiced notes, that
 * strum directions order the strikes, and that velocity modes, curve and balances apply. They also
 * check that random draws follow a fixed xorshift32 sequence, and what the voicing memory and
 * restart keep. The last test drives one table through live scheduling, captured by NoteOnSink,
 * and through export. Together these check that both paths strike the same notes when no
 * humanisation is involved.
 */
#include "ChordBuilder.h"
#include "ChordPlayer.h"
#include "ExportSequence.h"
#include "NoteScheduler.h"
#include "Xorshift32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using marivel::buildChord;
using marivel::buildExportNotes;
using marivel::ChordPlayer;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::ExportTiming;
using marivel::LearnedShape;
using marivel::MidiSink;
using marivel::NoteScheduler;
using marivel::PadSet;
using marivel::PlayedChord;
using marivel::PlayTiming;
using marivel::StrumStyle;
using marivel::xorshift32;

namespace
{
// Copies the voiced notes in order and bumps count for each one. The default bass of -1 yields a
// chord that lists no bass, as the "no bass" case shows.
ChordResult chordOf (std::vector<int> voiced, int bassNote = -1)
{
    ChordResult chord;
    chord.bassNote = bassNote;
    for (int note : voiced)
        chord.notes[chord.count++] = note;
    return chord;
}

// Gives the list index of each strike in strike order, so a test can compare the order of strikes
// without caring about pitches.
std::vector<int> struckListIndexes (const PlayedChord& played)
{
    std::vector<int> indexes;
    for (int j = 0; j < played.count; ++j)
        indexes.push_back (played.struck[j].listIndex);
    return indexes;
}

// Keeps the top 24 bits of a draw and scales them by 2^-24, giving a float in [0, 1). For example,
// 0xFFFFFFFF maps to 16777215/16777216. The exact-equality expectations below recompute velocities
// and delays with this, so it must match the player's own conversion bit for bit.
float unitValue (uint32_t draw)
{
    return static_cast<float> (draw >> 8) * (1.0f / 16777216.0f);
}

// The pads in C "Majeur" with a bass note: pad 0 plays 48 60 64 67, pad 1 plays 50 62 65 69.
ChordSettings padSettings()
{
    ChordSettings s;
    // Mode 3 is also the mode VoiceLeadingFollowsTheExportedChords uses to reproduce exported
    // chords.
    s.mode = 3;
    s.root = 0;
    s.scale = 0;
    s.maxVoices = 8;
    s.lowNote = 0;
    s.highNote = 127;
    s.bass = 1;
    s.padBase = 36;
    return s;
}

// Eight pads, pad i taking i as its first field with the other fields fixed, so pads 0 and 1 give
// the two chords listed above.
PadSet triadPads()
{
    PadSet pads;
    for (int i = 0; i < 8; ++i)
        pads.pads[i] = { static_cast<int8_t> (i), 1, 0, 0 };
    return pads;
}

// Records only note-on messages, in the order they arrive, as three parallel vectors of pitch,
// block offset and velocity.
class NoteOnSink : public MidiSink
{
public:
    void addEvent (const uint8_t* data, int, int offset) override
    {
        // Masking off the low nibble accepts a note-on on any channel, while note-offs (0x80) and
        // other messages are skipped.
        if ((data[0] & 0xf0) != 0x90)
            return;
        notes.push_back (data[1]);
        times.push_back (offset);
        velocities.push_back (data[2]);
    }

    std::vector<int> notes, times, velocities;
};
} // namespace

// Both the static listNotes and play must produce the bass first and then the voiced notes. A bass
// of 0 is still listed, so only the default -1 means no bass. The thirteen-note case needs
// PlayedChord::maxNotes to be at least 13.
TEST (ChordPlayer, ListsTheBassFirstThenTheVoicedNotes)
{
    struct Case
    {
        const char* name;
        ChordResult chord;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "no bass", chordOf ({ 60, 64, 67 }), { 60, 64, 67 } },
        { "bass", chordOf ({ 60, 64, 67 }, 48), { 48, 60, 64, 67 } },
        { "bass note 0", chordOf ({ 12, 16 }, 0), { 0, 12, 16 } },
        { "twelve voices and a bass",
          chordOf ({ 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61 }, 30),
          { 30, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int32_t notes[PlayedChord::maxNotes];
        const int count = ChordPlayer::listNotes (c.chord, notes);
        EXPECT_EQ (std::vector<int> (notes, notes + count), c.expected);

        // A fresh player per case, so that no strum or random state carries over from the previous
        // case.
        ChordPlayer player;
        const auto played = player.play (c.chord, StrumStyle {}, 100);
        EXPECT_EQ (std::vector<int> (played.notes, played.notes + played.count), c.expected);
    }
}

// Direction 0 strikes in list order and 1 in reverse. Direction 2 starts upward and flips on every
// chord played by the same player. Any other value, including 9 and -1, plays upward. Delays step
// by strumDelay per position in strike order, not per list index.
TEST (ChordPlayer, StrumDirectionsOrderTheStrikes)
{
    struct Case
    {
        const char* name;
        int strumDir;
        std::vector<std::vector<int>> orders; // list indexes struck, for chords played in turn
    };
    const Case cases[] = {
        { "up", 0, { { 0, 1, 2, 3 }, { 0, 1, 2, 3 } } },
        { "down", 1, { { 3, 2, 1, 0 }, { 3, 2, 1, 0 } } },
        { "alternate starts up", 2, { { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 0, 1, 2, 3 } } },
        { "unknown plays up", 9, { { 0, 1, 2, 3 } } },
        { "negative plays up", -1, { { 0, 1, 2, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The player lives across the chords of one case, which is what lets direction 2
        // alternate.
        ChordPlayer player;
        StrumStyle style;
        style.strumDir = c.strumDir;
        style.strumDelay = 10.0;
        for (const auto& order : c.orders)
        {
            const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, 100);
            EXPECT_EQ (struckListIndexes (played), order);
            for (int j = 0; j < played.count; ++j)
            {
                // 10.0 * j is exact for small j, so exact equality is sound here.
                EXPECT_EQ (played.struck[j].delay, 10.0 * j) << "the strum steps follow the strikes";
                EXPECT_EQ (played.struck[j].note, played.notes[played.struck[j].listIndex]);
            }
        }
    }
}

// The draws come in one order: the shuffle's from the top, then per strike the velocity's before the delay's.
TEST (ChordPlayer, RandomDrawsComeShuffleFirstThenVelocityThenDelayPerNote)
{
    // Direction 3 shuffles the strike order. humanDelay adds up to 480 to each strike's delay, and
    // humanVel moves its velocity by up to 10 either way.
    StrumStyle style;
    style.strumDir = 3;
    style.strumDelay = 100.0;
    style.humanDelay = 480.0;
    style.humanVel = 10.0f;
    ChordPlayer player (777u);
    const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, 100);

    uint32_t x = 777u;
    int order[4] = { 0, 1, 2, 3 };
    // A Fisher-Yates pass from the top, one draw per step, with three draws for four notes. Step i
    // chooses among i + 1 positions: 4, then 3, then 2.
    for (int i = 3; i >= 1; --i)
    {
        x = xorshift32 (x);
        std::swap (order[i], order[x % static_cast<uint32_t> (i + 1)]);
    }
    ASSERT_EQ (played.count, 4);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE (j);
        EXPECT_EQ (played.struck[j].listIndex, order[j]);
        x = xorshift32 (x);
        // The velocity offset is centred on the key velocity: a unit value of 0 gives 90 and one
        // near 1 gives nearly 110, and the result is then rounded with lround.
        const float v = 100.0f + (2.0f * unitValue (x) - 1.0f) * 10.0f;
        EXPECT_EQ (played.struck[j].velocity, static_cast<int> (std::lround (v)));
        x = xorshift32 (x);
        EXPECT_EQ (played.struck[j].delay, j * 100.0 + unitValue (x) * 480.0);
    }
    // 3 shuffle draws plus 2 per strike over 4 strikes make 11 draws in all. nextRandom must
    // therefore return the 12th value of the sequence.
    EXPECT_EQ (player.nextRandom(), xorshift32 (x)) << "the state carries on to the next chord";
}

// Mode 0 uses the key velocity, 1 uses velFixed, and 2 bends the key velocity with velCurve.
// balBass scales the lowest struck note, balMid the inner ones and balTop the highest, with
// results capped at 127. For example, 100 with a top balance of 1.5 gives 150, which is capped to
// 127.
TEST (ChordPlayer, VelocitiesFollowTheModeTheCurveAndTheBalances)
{
    struct Case
    {
        const char* name;
        int velMode, velFixed;
        float velCurve, balBass, balMid, balTop;
        int velocity;
        std::vector<int> expected; // bass (or lowest), middle, middle, top
    };
    // 127 * cbrt(64 / 127) is about 101.07, so a curve of 1.0 with key velocity 64 is expected to
    // give 101.
    const int cubeRoot = static_cast<int> (std::lround (127.0 * std::cbrt (64.0 / 127.0)));
    const Case cases[] = {
        { "key", 0, 100, 0.0f, 1.0f, 1.0f, 1.0f, 64, { 64, 64, 64, 64 } },
        { "fixed", 1, 1, 0.0f, 1.0f, 1.0f, 1.0f, 127, { 1, 1, 1, 1 } },
        { "flat curve", 2, 100, 0.0f, 1.0f, 1.0f, 1.0f, 64, { 64, 64, 64, 64 } },
        { "raised curve", 2, 100, 1.0f, 1.0f, 1.0f, 1.0f, 64, { cubeRoot, cubeRoot, cubeRoot, cubeRoot } },
        { "balanced", 0, 100, 0.0f, 0.5f, 0.75f, 1.5f, 100, { 50, 75, 75, 127 } },
        { "balance never silences", 1, 2, 0.0f, 0.25f, 1.0f, 1.0f, 100, { 1, 2, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StrumStyle style;
        style.velMode = c.velMode;
        style.velFixed = c.velFixed;
        style.velCurve = c.velCurve;
        style.balBass = c.balBass;
        style.balMid = c.balMid;
        style.balTop = c.balTop;
        ChordPlayer player;
        // The default strum is upward, so strike j is list entry j: the bass 48, then 60 and 64 as
        // the middle notes, then 67 as the top.
        const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, c.velocity);
        ASSERT_EQ (played.count, 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (played.struck[j].velocity, c.expected[static_cast<size_t> (j)]) << "note " << j;
    }
}

// The remembered voicing holds only the voiced notes, never the bass. forgetVoicing clears just
// that. restart also resets alternation, so the next chord goes up again, but it leaves the random
// state alone. Unhumanised, unshuffled plays take no draws, so the first draw after all this is
// still xorshift32 of the seed.
TEST (ChordPlayer, KeepsTheVoicingWithoutTheBassAndTheRandomStateAcrossARestart)
{
    ChordPlayer player (5u);
    EXPECT_EQ (player.getPreviousVoicing().count, 0);
    player.play (chordOf ({ 60, 64, 67 }, 48), StrumStyle {}, 100);
    ASSERT_EQ (player.getPreviousVoicing().count, 3);
    EXPECT_EQ (player.getPreviousVoicing().notes[0], 60);
    EXPECT_EQ (player.getPreviousVoicing().notes[2], 67);

    player.forgetVoicing();
    EXPECT_EQ (player.getPreviousVoicing().count, 0);

    StrumStyle alternate;
    alternate.strumDir = 2;
    player.play (chordOf ({ 60, 64 }), alternate, 100); // the next alternating chord would go down
    player.restart();
    EXPECT_EQ (player.getPreviousVoicing().count, 0);
    EXPECT_EQ (struckListIndexes (player.play (chordOf ({ 60, 64 }), alternate, 100)), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (player.nextRandom(), xorshift32 (5u)) << "no draw was taken, none was reset";

    ChordPlayer zero (0u); // a zero state would repeat 0 for ever
    EXPECT_NE (zero.nextRandom(), 0u);
}

// One table through both ways a chord leaves: played live (the scheduler, in samples) and exported (in
// beats). Pad 0 then pad 1, strum step 100 samples live and 1/4 beat exported; humanised means 480
// samples and 10 velocity steps; the scheduler starts from the export's seed. The export never humanises
// and takes one velocity (90 here): without humanisation both strike in the same order.
TEST (PlayedChords, LiveAndExportedChordsStrikeFromOneTable)
{
    // One row per strum direction, humanisation and velocity setting. The live vectors hold both
    // pads' note-ons in the order the sink received them, which is time order. exportedNotes hold
    // the export's note-ons in strike order.
    struct Row
    {
        const char* name;
        int strumDir;
        bool humanised;
        int velMode; // velFixed 70
        float velCurve, balBass, balMid, balTop;
        int keyVelocity;
        std::vector<int> liveNotes, liveTimes, liveVelocities; // note-ons as they leave, both chords
        std::vector<int> exportedNotes;
    };
    const Row rows[] = {
        { "up, key velocity",
          0,
          false,
          0,
          0.0f,
          1.0f,
          1.0f,
          1.0f,
          100,
          { 48, 60, 64, 67, 50, 62, 65, 69 },
          { 0, 100, 200, 300, 10000, 10100, 10200, 10300 },
          { 100, 100, 100, 100, 100, 100, 100, 100 },
          { 48, 60, 64, 67, 50, 62, 65, 69 } },
        { "down, fixed, balanced",
          1,
          false,
          1,
          0.0f,
          0.5f,
          1.0f,
          1.5f,
          100,
          { 67, 64, 60, 48, 69, 65, 62, 50 },
          { 0, 100, 200, 300, 10000, 10100, 10200, 10300 },
          { 105, 70, 70, 35, 105, 70, 70, 35 },
          { 67, 64, 60, 48, 69, 65, 62, 50 } },
        { "alternate, curve",
          2,
          false,
          2,
          1.0f,
          1.0f,
          1.0f,
          1.0f,
          64,
          { 48, 60, 64, 67, 69, 65, 62, 50 },
          { 0, 100, 200, 300, 10000, 10100, 10200, 10300 },
          { 101, 101, 101, 101, 101, 101, 101, 101 },
          { 48, 60, 64, 67, 69, 65, 62, 50 } },
        { "random, key velocity, balanced",
          3,
          false,
          0,
          0.0f,
          0.8f,
          1.2f,
          1.5f,
          100,
          { 67, 48, 60, 64, 69, 62, 50, 65 },
          { 0, 100, 200, 300, 10000, 10100, 10200, 10300 },
          { 127, 80, 120, 120, 127, 120, 80, 120 },
          { 67, 48, 60, 64, 69, 62, 50, 65 } },
        { "unknown direction plays up",
          7,
          false,
          0,
          0.0f,
          1.0f,
          1.0f,
          1.0f,
          100,
          { 48, 60, 64, 67, 50, 62, 65, 69 },
          { 0, 100, 200, 300, 10000, 10100, 10200, 10300 },
          { 100, 100, 100, 100, 100, 100, 100, 100 },
          { 48, 60, 64, 67, 50, 62, 65, 69 } },
        { "up, humanised",
          0,
          true,
          0,
          0.0f,
          1.0f,
          1.0f,
          1.0f,
          100,
          { 60, 48, 67, 64, 50, 62, 65, 69 },
          { 100, 262, 335, 678, 10133, 10396, 10497, 10735 },
          { 98, 108, 101, 109, 102, 92, 101, 93 },
          { 48, 60, 64, 67, 50, 62, 65, 69 } },
        { "down, humanised, loud and balanced",
          1,
          true,
          0,
          0.0f,
          1.5f,
          1.0f,
          0.25f,
          127,
          { 64, 67, 48, 60, 69, 65, 62, 50 },
          { 100, 262, 335, 678, 10133, 10396, 10497, 10735 },
          { 125, 39, 127, 127, 33, 119, 127, 127 },
          { 67, 64, 60, 48, 69, 65, 62, 50 } },
        { "alternate, humanised, fixed",
          2,
          true,
          1,
          0.0f,
          1.0f,
          0.5f,
          1.0f,
          100,
          { 60, 48, 67, 64, 69, 65, 62, 50 },
          { 100, 262, 335, 678, 10133, 10396, 10497, 10735 },
          { 33, 78, 71, 44, 72, 27, 36, 63 },
          { 48, 60, 64, 67, 69, 65, 62, 50 } },
        { "random, humanised, curve, balanced",
          3,
          true,
          2,
          -0.5f,
          0.75f,
          1.0f,
          1.25f,
          80,
          { 64, 48, 67, 60, 50, 62, 65, 69 },
          { 337, 360, 455, 482, 10240, 10414, 10435, 10518 },
          { 53, 53, 61, 48, 51, 67, 50, 63 },
          { 67, 48, 60, 64, 69, 62, 50, 65 } },
    };

    const auto settings = padSettings();
    const auto pads = triadPads();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        PlayTiming timing;
        timing.strumSamples = 100.0;
        timing.strumDir = row.strumDir;
        timing.humanTimeSamples = row.humanised ? 480.0 : 0.0;
        timing.humanVel = row.humanised ? 10.0f : 0.0f;
        timing.velMode = row.velMode;
        timing.velFixed = 70;
        timing.velCurve = row.velCurve;
        timing.balBass = row.balBass;
        timing.balMid = row.balMid;
        timing.balTop = row.balTop;

        // A new scheduler per row, seeded identically, so every humanised row with a fixed
        // direction draws the same offsets: times 100, 262, 335, 678 recur. The random row differs
        // because its shuffle takes draws first.
        auto scheduler = std::make_unique<NoteScheduler>();
        NoteOnSink live;
        scheduler->seedRandom (ChordPlayer::defaultSeed);
        scheduler->setBlock (0, 65536, &live);
        for (int pad = 0; pad < 2; ++pad)
        {
            const int note = settings.padBase + pad;
            ChordResult chord;
            // Passing the scheduler's previous voicing lets pad 1 lead from pad 0, as it would if
            // the two pads were played in turn.
            ASSERT_TRUE (buildChord (settings, pads, LearnedShape {}, note, scheduler->getPreviousVoicing(), chord));
            int32_t listed[PlayedChord::maxNotes];
            // Pad 1 starts 10000 samples after pad 0, so in unhumanised rows its strikes land at
            // 10000 plus 100 per step.
            EXPECT_EQ (scheduler->playChord (10000 * pad, 15, note, row.keyVelocity, chord, timing, listed), 4);
            EXPECT_EQ (listed[0], 48 + 2 * pad) << "the bass first";
        }
        // All events are queued before anything is flushed. The latest expected time, 10735, lies
        // well below 65535.
        scheduler->processDueEvents (65535);
        EXPECT_EQ (live.notes, row.liveNotes);
        EXPECT_EQ (live.times, row.liveTimes);
        EXPECT_EQ (live.velocities, row.liveVelocities);

        ExportTiming exportTiming;
        exportTiming.strumBeats = 0.25;
        exportTiming.strumDir = row.strumDir;
        exportTiming.velocity = 90;
        std::vector<int> exportedNotes;
        int step = 0;
        // Only note-ons in the first four beats are kept. At four bars a slot is two beats, so
        // these are pads 0 and 1. The expected beat for step 5, for example, is 2.0 + 0.25 = 2.25.
        for (const auto& e : buildExportNotes (settings, pads, LearnedShape {}, exportTiming))
        {
            if (e.status != 0x90 || e.beat >= 4.0)
                continue;
            exportedNotes.push_back (e.note);
            EXPECT_EQ (e.beat, 2.0 * (step / 4) + 0.25 * (step % 4)) << "strike " << step;
            // Every exported note carries the one export velocity, whatever the row's velocity
            // mode or balances.
            EXPECT_EQ (e.velocity, 90);
            ++step;
        }
        EXPECT_EQ (exportedNotes, row.exportedNotes);
        // Humanised offsets can reorder arrivals: in "up, humanised" 60 arrives before the bass
        // 48. Only unhumanised rows can therefore compare the live arrival order with the export's
        // strike order.
        if (! row.humanised)
        {
            EXPECT_EQ (exportedNotes, live.notes) << "the file strikes what the keys play";
        }
    }
}
