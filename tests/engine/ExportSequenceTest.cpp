/*
 * Tests the export timeline. The tempo and slot helpers are checked first, then buildExportNotes,
 * which lays the eight pads' chords into equal slots as note-on/note-off pairs. The helpers
 * convert the event list into paired notes with beat times, select a slot's notes, and compare
 * beats in 960-per-beat ticks so rounding absorbs floating error. The cases cover held and fixed
 * durations clipped to the slot and note-ons pulled back before their note-off. They also cover
 * strum directions with and without bass, alternation that skips silent pads, and voice leading
 * between slots. The rest cover a repeatable xorshift shuffle, velocity clamping and fallbacks for
 * unusable timing.
 */
#include "ExportSequence.h"

#include "ChordBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using marivel::buildChord;
using marivel::buildExportNotes;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::durationBeats;
using marivel::exportClipBeats;
using marivel::ExportNoteEvent;
using marivel::exportSlotBeats;
using marivel::ExportTiming;
using marivel::LearnedShape;
using marivel::PadSet;
using marivel::validExportTempo;
using marivel::Voicing;

namespace
{
// At 960 ticks a beat, a 1/16 beat is 60 ticks and a 1/64 beat is 15.
constexpr double ticksPerBeat = 960.0;

// Key C "Majeur", wide range, no bass: pad i is the root-position triad on degree i.
ChordSettings plainSettings()
{
    ChordSettings s;
    s.mode = 0; // the export forces "Pads" whatever the setting
    s.root = 0;
    s.scale = 0;
    s.spread = 0;
    s.maxVoices = 8;
    s.lowNote = 0;
    s.highNote = 127;
    s.bass = 0;
    s.transposition = 0;
    s.padBase = 36;
    return s;
}

// The inversion argument goes into every pad's third field, and
// VoiceLeadingFollowsTheExportedChords passes 4.
PadSet triadPads (int inversion = 0)
{
    PadSet pads;
    for (int i = 0; i < 8; ++i)
        pads.pads[i] = { static_cast<int8_t> (i), 1, static_cast<int8_t> (inversion), 0 };
    return pads;
}

// Held notes at 120 bpm, unstrummed and upward at velocity 100, so each note should span exactly
// its slot.
ExportTiming plainTiming (int bars = 4)
{
    ExportTiming t;
    t.bpm = 120.0;
    t.bars = bars;
    t.strumBeats = 0.0;
    t.strumDir = 0;
    t.velocity = 100;
    t.fixedDuration = false;
    t.durationBeats = 1.0;
    return t;
}

// One exported note: its note-on and the note-off added right after it.
struct ExportedNote
{
    double on;
    double off;
    int note;
    int velocity;
};

// Expects the events to alternate strictly as a note-on followed by its note-off, with the same
// pitch and velocity 0. An odd count is flagged and the final unpaired event is dropped. Failed
// checks are recorded but do not stop pairing.
std::vector<ExportedNote> pairUp (const std::vector<ExportNoteEvent>& events)
{
    std::vector<ExportedNote> notes;
    EXPECT_EQ (events.size() % 2, 0u);
    for (size_t i = 0; i + 1 < events.size(); i += 2)
    {
        const auto& on = events[i];
        const auto& off = events[i + 1];
        EXPECT_EQ (on.status, 0x90);
        EXPECT_EQ (off.status, 0x80);
        EXPECT_EQ (off.note, on.note);
        EXPECT_EQ (off.velocity, 0);
        notes.push_back ({ on.beat, off.beat, on.note, on.velocity });
    }
    return notes;
}

// The notes exported for the slot starting at `start`, in strum order.
std::vector<ExportedNote> inSlot (const std::vector<ExportedNote>& notes, double start, double slot)
{
    // The window is half-open, so a note starting exactly at the next slot's start belongs to the
    // next slot.
    std::vector<ExportedNote> result;
    for (const auto& n : notes)
        if (n.on >= start && n.on < start + slot)
            result.push_back (n);
    return result;
}

std::vector<int> pitches (const std::vector<ExportedNote>& notes)
{
    std::vector<int> result;
    for (const auto& n : notes)
        result.push_back (n.note);
    return result;
}

// Beats are compared with exact double equality, so two builds count as equal only when their
// timings are bit-identical.
bool equalEvents (const std::vector<ExportNoteEvent>& a, const std::vector<ExportNoteEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].beat != b[i].beat || a[i].status != b[i].status || a[i].note != b[i].note
            || a[i].velocity != b[i].velocity)
            return false;
    return true;
}

// Rounds to the nearest tick. For example, a 0.2-beat strum step becomes 192 ticks.
long ticks (double beat)
{
    return std::lround (beat * ticksPerBeat);
}
} // namespace

// A finite tempo of 20 or more is kept unchanged, even with a fraction like 128.5. A positive
// tempo below 20 is raised to 20. Zero, negative, infinite and NaN tempos fall back to 120.
TEST (ValidExportTempo, Cases)
{
    struct Case
    {
        double bpm;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        { 120.0, 120.0 }, { 128.5, 128.5 },
        { 20.0, 20.0 },   { 19.9, 20.0 },
        { 1.0, 20.0 },    { 0.0, 120.0 },
        { -60.0, 120.0 }, { inf, 120.0 },
        { -inf, 120.0 },  { std::numeric_limits<double>::quiet_NaN(), 120.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (validExportTempo (c.bpm), c.expected) << c.bpm;
}

// Below 8 bars, including 0 and 7, a slot is 2 beats. At 8 and 16 bars it is 4 beats. The clip is
// always eight slots, so 16 bars still gives 32 beats.
TEST (ExportClip, LengthBySlotCount)
{
    struct Case
    {
        int bars;
        double slot;
        double clip;
    };
    for (const auto& c : std::vector<Case> {
             { 4, 2.0, 16.0 }, { 8, 4.0, 32.0 }, { 0, 2.0, 16.0 }, { 7, 2.0, 16.0 }, { 16, 4.0, 32.0 } })
    {
        EXPECT_EQ (exportSlotBeats (c.bars), c.slot) << c.bars;
        EXPECT_EQ (exportClipBeats (c.bars), c.clip) << c.bars;
    }
}

// Eight pads with three notes each give 24 notes. Each note starts at its slot's start and ends at
// the next slot's start: 1920 ticks apart at 4 bars and 3840 at 8.
TEST (BuildExportNotes, HeldChordsFillEqualSlotsInPadOrder)
{
    struct Case
    {
        int bars;
        long slotTicks;
    };
    const std::vector<std::vector<int>> triads = { { 60, 64, 67 }, { 62, 65, 69 }, { 64, 67, 71 }, { 65, 69, 72 },
                                                   { 67, 71, 74 }, { 69, 72, 76 }, { 71, 74, 77 }, { 72, 76, 79 } };
    for (const auto& c : std::vector<Case> { { 4, 1920 }, { 8, 3840 } })
    {
        SCOPED_TRACE (c.bars);
        const auto notes =
            pairUp (buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, plainTiming (c.bars)));
        ASSERT_EQ (notes.size(), 24u);
        for (int i = 0; i < 8; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                const auto& n = notes[static_cast<size_t> (i * 3 + j)];
                EXPECT_EQ (ticks (n.on), c.slotTicks * i);
                EXPECT_EQ (ticks (n.off), c.slotTicks * (i + 1));
                EXPECT_EQ (n.note, triads[static_cast<size_t> (i)][static_cast<size_t> (j)]);
                EXPECT_EQ (n.velocity, 100);
            }
        }
    }
}

// With fixedDuration, the note-off falls at the slot start plus the duration, clipped to the slot.
// A note-on that would come too late is pulled back to 1/64 beat (15 ticks) before that off. In
// "strum past a 1/16 end" the steps are 192 ticks: the third note's 384 exceeds the 240 end, so it
// starts at 225. The second note's 192 stays.
TEST (BuildExportNotes, FixedDurationEndsWithinTheSlot)
{
    struct Case
    {
        const char* label;
        int bars;
        bool fixed;
        double duration;
        double strum;
        long offTicks;             // after the slot's start
        std::vector<long> onTicks; // after the slot's start, strum order
    };
    const std::vector<Case> cases = {
        { "1/16", 4, true, 0.25, 0.0, 240, { 0, 0, 0 } },
        { "1/16 strummed: later notes are shorter", 4, true, 0.25, 1.0 / 16, 240, { 0, 60, 120 } },
        { "1/1 in 4 bars is clipped to the slot", 4, true, 4.0, 0.0, 1920, { 0, 0, 0 } },
        { "1/1 in 8 bars fills the slot", 8, true, 4.0, 0.0, 3840, { 0, 0, 0 } },
        { "1/2 in 8 bars", 8, true, 2.0, 0.0, 1920, { 0, 0, 0 } },
        { "held notes ignore the duration", 4, false, 0.25, 0.0, 1920, { 0, 0, 0 } },
        { "strum past a 1/16 end", 4, true, 0.25, 0.2, 240, { 0, 192, 225 } },
        { "strum past the slot end", 4, true, 4.0, 1.0, 1920, { 0, 960, 1905 } },
        { "strum past a held 8-bar slot", 8, false, 1.0, 3.0, 3840, { 0, 2880, 3825 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto timing = plainTiming (c.bars);
        timing.fixedDuration = c.fixed;
        timing.durationBeats = c.duration;
        timing.strumBeats = c.strum;
        const auto notes = pairUp (buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, timing));
        ASSERT_EQ (notes.size(), 24u);
        // Slot length follows exportSlotBeats: 2 beats below 8 bars, 4 beats from 8 on.
        const long slotTicks = c.bars < 8 ? 1920 : 3840;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
            {
                const auto& n = notes[static_cast<size_t> (i * 3 + j)];
                EXPECT_EQ (ticks (n.on), slotTicks * i + c.onTicks[static_cast<size_t> (j)]);
                EXPECT_EQ (ticks (n.off), slotTicks * i + c.offTicks);
            }
    }
}

TEST (BuildExportNotes, LateStrumNoteOnsSitOneSixtyFourthBeforeTheirOff)
{
    auto timing = plainTiming (4);
    // Steps of 1.5 beats put pad 0's third note at beat 3.0, past the 2-beat slot end. It is
    // therefore expected at 2.0 - 1/64, which is 1905 ticks, against an off at 1920.
    timing.strumBeats = 1.5;
    const auto notes = pairUp (buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, timing));
    for (const auto& n : notes)
    {
        EXPECT_LT (n.on, n.off);
        // The tolerance absorbs rounding in the subtraction of two doubles.
        EXPECT_GE (n.off - n.on, 1.0 / 64 - 1.0e-12);
    }
    EXPECT_EQ (ticks (notes[2].off) - ticks (notes[2].on), 15);
}

// With a bass, direction 1 strikes the bass last and direction 2 reverses on the second chord. In
// every case each strike starts 120 ticks (0.125 beat) after the previous one, in strike order.
TEST (BuildExportNotes, StrumDirectionsWithBass)
{
    auto settings = plainSettings();
    settings.bass = 1; // C triad 60 64 67 gets the bass 48

    struct Case
    {
        const char* label;
        int strumDir;
        std::vector<int> firstChord;
        std::vector<int> secondChord;
    };
    const std::vector<Case> cases = {
        { "up: bass first", 0, { 48, 60, 64, 67 }, { 50, 62, 65, 69 } },
        { "down: bass last", 1, { 67, 64, 60, 48 }, { 69, 65, 62, 50 } },
        { "alternate: up then down", 2, { 48, 60, 64, 67 }, { 69, 65, 62, 50 } },
        { "unknown direction plays up", 7, { 48, 60, 64, 67 }, { 50, 62, 65, 69 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto timing = plainTiming (4);
        timing.strumDir = c.strumDir;
        timing.strumBeats = 0.125;
        const auto notes = pairUp (buildExportNotes (settings, triadPads(), LearnedShape {}, timing));
        const auto first = inSlot (notes, 0.0, 2.0);
        const auto second = inSlot (notes, 2.0, 2.0);
        EXPECT_EQ (pitches (first), c.firstChord);
        EXPECT_EQ (pitches (second), c.secondChord);
        for (size_t j = 0; j < first.size(); ++j)
            EXPECT_EQ (ticks (first[j].on), static_cast<long> (120 * j)); // strum steps follow the order
    }
}

TEST (BuildExportNotes, AlternateTogglesOnlyOnBuiltChords)
{
    // Range C..C#: only chords holding a C sound (as a single C with its bass); the others are silent.
    auto settings = plainSettings();
    settings.lowNote = 60;
    settings.highNote = 61;
    settings.bass = 1;
    auto timing = plainTiming (4);
    timing.strumDir = 2;

    const auto notes = pairUp (buildExportNotes (settings, triadPads(), LearnedShape {}, timing));
    struct SlotCase
    {
        int pad;
        std::vector<int> notes;
    };
    // Within 60..61, pads 0, 3, 5 and 7 sound, and they alternate up, down, up, down. Pads 1 and 2
    // build nothing, so pad 3 is only the second built chord and goes down (60 then its bass 53).
    const std::vector<SlotCase> slots = {
        { 0, { 48, 60 } }, { 1, {} },         { 2, {} }, { 3, { 60, 53 } },
        { 4, {} },         { 5, { 57, 60 } }, { 6, {} }, { 7, { 60, 48 } },
    };
    for (const auto& s : slots)
    {
        SCOPED_TRACE (s.pad);
        const auto slotNotes = inSlot (notes, 2.0 * s.pad, 2.0);
        EXPECT_EQ (pitches (slotNotes), s.notes);
        for (const auto& n : slotNotes)
            EXPECT_EQ (ticks (n.off), 1920L * (s.pad + 1));
    }
}

// The same narrow range without a bass, at 8 bars: each sounding pad gives a single note at its
// own slot's start, leaving gaps where silent pads would be.
TEST (BuildExportNotes, SilentPadKeepsTheOthersInPlace)
{
    auto settings = plainSettings();
    settings.lowNote = 60;
    settings.highNote = 61;
    const auto notes = pairUp (buildExportNotes (settings, triadPads(), LearnedShape {}, plainTiming (8)));
    std::vector<long> onTicks;
    for (const auto& n : notes)
        onTicks.push_back (ticks (n.on));
    EXPECT_EQ (onTicks, (std::vector<long> { 0, 3 * 3840, 5 * 3840, 7 * 3840 }));
}

TEST (BuildExportNotes, VoiceLeadingFollowsTheExportedChords)
{
    // "Auto" pads lead from the chord exported just before, as playing them in turn would.
    auto settings = plainSettings();
    settings.lowNote = 48;
    settings.highNote = 84;
    PadSet pads = triadPads (4);
    pads.pads[2].degree = 3;
    pads.pads[5].type = 9;

    Voicing previous;
    std::vector<std::vector<int>> expected;
    // Expected chords are built one after another with mode 3. Only a chord that builds updates
    // previous, so a silent pad would leave the chord to lead from unchanged.
    auto padSettings = settings;
    padSettings.mode = 3;
    for (int i = 0; i < 8; ++i)
    {
        ChordResult chord;
        std::vector<int> slotNotes;
        if (buildChord (padSettings, pads, LearnedShape {}, settings.padBase + i, previous, chord))
        {
            previous.count = chord.count;
            std::copy (chord.notes, chord.notes + chord.count, previous.notes);
            slotNotes.assign (chord.notes, chord.notes + chord.count);
        }
        expected.push_back (slotNotes);
    }

    const auto notes = pairUp (buildExportNotes (settings, pads, LearnedShape {}, plainTiming (4)));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (pitches (inSlot (notes, 2.0 * i, 2.0)), expected[static_cast<size_t> (i)]) << "pad " << i;
}

// Direction 3 must give identical events on two separate calls, so each call starts the shuffle
// from the same state. Each slot must hold the same pitches as the upward order, and at least six
// of the eight chords must come out reordered.
TEST (BuildExportNotes, RandomStrumIsRepeatableAndShufflesEachChord)
{
    auto settings = plainSettings();
    settings.bass = 1;
    PadSet pads = triadPads();
    for (auto& pad : pads.pads)
        pad.type = 9; // "13": enough notes for the orders to differ

    auto timing = plainTiming (4);
    timing.strumDir = 3;
    timing.strumBeats = 0.1;
    const auto first = buildExportNotes (settings, pads, LearnedShape {}, timing);
    const auto second = buildExportNotes (settings, pads, LearnedShape {}, timing);
    EXPECT_TRUE (equalEvents (first, second));

    auto upTiming = timing;
    upTiming.strumDir = 0;
    const auto up = pairUp (buildExportNotes (settings, pads, LearnedShape {}, upTiming));
    const auto shuffled = pairUp (first);
    ASSERT_EQ (up.size(), shuffled.size());

    int reordered = 0;
    for (int i = 0; i < 8; ++i)
    {
        auto upNotes = pitches (inSlot (up, 2.0 * i, 2.0));
        auto randomNotes = pitches (inSlot (shuffled, 2.0 * i, 2.0));
        reordered += upNotes != randomNotes ? 1 : 0;
        std::sort (randomNotes.begin(), randomNotes.end());
        std::sort (upNotes.begin(), upNotes.end());
        EXPECT_EQ (randomNotes, upNotes) << "pad " << i;
    }
    EXPECT_GE (reordered, 6);
}

TEST (BuildExportNotes, VelocityIsClampedAndModeIsForced)
{
    struct Case
    {
        int velocity;
        int expected;
    };
    // Velocity is clamped to 1..127: 0 and -20 become 1, and 300 becomes 127.
    for (const auto& c : std::vector<Case> { { 100, 100 }, { 1, 1 }, { 0, 1 }, { -20, 1 }, { 127, 127 }, { 300, 127 } })
    {
        auto timing = plainTiming (4);
        timing.velocity = c.velocity;
        for (const auto& n : pairUp (buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, timing)))
            EXPECT_EQ (n.velocity, c.expected) << c.velocity;
    }

    // Mode 2 settings must export exactly what mode 0 settings do.
    auto fixedChord = plainSettings();
    fixedChord.mode = 2;
    EXPECT_TRUE (equalEvents (buildExportNotes (fixedChord, triadPads(), LearnedShape {}, plainTiming (4)),
                              buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, plainTiming (4))));
}

// With fixedDuration set, a NaN, infinite or negative strum, or a NaN, zero or negative duration,
// must still give unstrummed notes. Each must start at its slot's start and end after its start,
// no later than the slot's end.
TEST (BuildExportNotes, UnusableTimingFallsBackToPlainSlots)
{
    struct Case
    {
        const char* label;
        double strumBeats;
        double durationBeats;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        { "NaN strum", nan, 1.0 },    { "infinite strum", inf, 1.0 }, { "negative strum", -1.0, 1.0 },
        { "NaN duration", 0.0, nan }, { "zero duration", 0.0, 0.0 },  { "negative duration", 0.0, -2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto timing = plainTiming (4);
        timing.fixedDuration = true;
        timing.strumBeats = c.strumBeats;
        timing.durationBeats = c.durationBeats;
        const auto notes = pairUp (buildExportNotes (plainSettings(), triadPads(), LearnedShape {}, timing));
        ASSERT_EQ (notes.size(), 24u);
        for (size_t k = 0; k < notes.size(); ++k)
        {
            const long start = 1920L * static_cast<long> (k / 3);
            EXPECT_EQ (ticks (notes[k].on), start);
            EXPECT_GT (ticks (notes[k].off), ticks (notes[k].on));
            EXPECT_LE (ticks (notes[k].off), start + 1920);
        }
    }
}

TEST (BuildExportNotes, RandomStrumFollowsTheFixedXorshiftShuffle)
{
    auto settings = plainSettings();
    settings.bass = 1;
    PadSet pads = triadPads();
    for (auto& pad : pads.pads)
        pad.type = 9;

    auto timing = plainTiming (4);
    timing.strumBeats = 0.1;
    const auto up = pairUp (buildExportNotes (settings, pads, LearnedShape {}, timing));
    timing.strumDir = 3;
    const auto shuffled = pairUp (buildExportNotes (settings, pads, LearnedShape {}, timing));

    // Fisher-Yates from the top with x mod (j + 1), one xorshift state carried across the chords.
    uint32_t x = 0x2545F491u;
    for (int i = 0; i < 8; ++i)
    {
        auto expected = pitches (inSlot (up, 2.0 * i, 2.0));
        // A chord of n notes takes n - 1 draws. Step j swaps position j with a draw modulo j + 1,
        // so a five-note chord uses moduli 5, 4, 3 and 2.
        for (int j = static_cast<int> (expected.size()) - 1; j >= 1; --j)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            std::swap (expected[static_cast<size_t> (j)], expected[x % static_cast<uint32_t> (j + 1)]);
        }
        EXPECT_EQ (pitches (inSlot (shuffled, 2.0 * i, 2.0)), expected) << "pad " << i;
    }
}
