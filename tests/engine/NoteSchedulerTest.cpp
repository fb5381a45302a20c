/*
 * Tests NoteScheduler, which turns chords and thru notes into note-on, note-off, controller and
 * aftertouch messages sent to a MidiSink at sample offsets within a block. The fixture inspects
 * its internals through NoteSchedulerProbe: the slot table, the key-to-slot table, per channel and
 * note sounding counts, and the event queue. RecordingSink stores each message as a Msg, so
 * expected streams can be written with on, off, cc and pressure. Each test calls setBlock before
 * playing or releasing, and table-driven tests call reset between cases. A randomised property
 * test at the end runs long sessions and checks consistency after every block.
 */
#include "NoteScheduler.h"
#include "NoteSchedulerProbe.h"
#include "Xorshift32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

using marivel::ChordResult;
using marivel::ChordSlot;
using marivel::MidiSink;
using marivel::NoteScheduler;
using marivel::NoteSchedulerProbe;
using marivel::PlayedChord;
using marivel::PlayTiming;
using marivel::ScheduledEvent;
using marivel::SlotNote;
using marivel::StrumStyle;
using marivel::xorshift32;

namespace
{
// One three-byte message plus its sample offset; == compares all four fields, so expected streams
// must match in both bytes and timing.
struct Msg
{
    int status = 0;
    int data1 = 0;
    int data2 = 0;
    int offset = 0;

    bool operator== (const Msg& other) const
    {
        return status == other.status && data1 == other.data1 && data2 == other.data2 && offset == other.offset;
    }
};

std::ostream& operator<< (std::ostream& os, const Msg& m)
{
    // Prints the status byte in hex, so a failure shows kind and channel at a glance.
    return os << std::hex << "{0x" << m.status << std::dec << ", " << m.data1 << ", " << m.data2 << " @" << m.offset
              << "}";
}

Msg on (int channel, int note, int velocity, int offset)
{
    // Status is kind | (channel - 1), so channels are 1-based here; channel 3 gives a note-on
    // status of 0x92.
    return { 0x90 | (channel - 1), note, velocity, offset };
}
Msg off (int channel, int note, int offset)
{
    // Note-offs are expected with velocity 0.
    return { 0x80 | (channel - 1), note, 0, offset };
}
Msg cc (int channel, int number, int offset)
{
    // Controller messages are expected with value 0.
    return { 0xB0 | (channel - 1), number, 0, offset };
}
Msg pressure (int channel, int note, int value, int offset)
{
    return { 0xA0 | (channel - 1), note, value, offset };
}

class RecordingSink : public MidiSink
{
public:
    void addEvent (const uint8_t* data, int size, int sampleOffset) override
    {
        // Any message that is not three bytes fails the test; it is still recorded.
        EXPECT_EQ (size, 3);
        messages.push_back ({ data[0], data[1], data[2], sampleOffset });
    }

    std::vector<Msg> messages;
};

// A chord played by a key, struck upwards.
struct ChordSpec
{
    int channel = 1;
    int key = 60;
    std::vector<int> notes; // all 13 take the first as the bass note
    int outChannel = 1;
    // Selects fixed note lengths, in which case length becomes each note's duration.
    bool fixed = false;
    int64_t strum = 0;  // samples between two notes
    int64_t length = 0; // fixed length in samples
    int velocity = 100;
};

// Only a list of exactly maxSlotNotes entries splits off its first note as bassNote. Shorter lists
// go wholly into notes, e.g. { 60, 64, 67 } gives count 3.
ChordResult chordOf (const std::vector<int>& notes)
{
    ChordResult chord;
    size_t first = 0;
    if (notes.size() == NoteScheduler::maxSlotNotes)
        chord.bassNote = notes[first++];
    for (size_t i = first; i < notes.size(); ++i)
        chord.notes[chord.count++] = notes[i];
    return chord;
}

// Copies output channel, strum spacing and length into a PlayTiming, converting sample counts to
// double; other timing fields keep their defaults.
PlayTiming timingOf (const ChordSpec& spec)
{
    PlayTiming timing;
    timing.outChannel = spec.outChannel;
    timing.strumSamples = static_cast<double> (spec.strum);
    timing.fixedDuration = spec.fixed;
    timing.durationSamples = static_cast<double> (spec.length);
    return timing;
}

// Fixture owning a heap scheduler, a probe on it and a recording sink. Helpers drive the scheduler
// through its public calls and check results through the probe.
class NoteSchedulerTest : public ::testing::Test
{
protected:
    // The scheduler's tables are large; keep them off the test's stack. Table-driven tests
    // start each case afresh with reset().
    std::unique_ptr<NoteScheduler> owner = std::make_unique<NoteScheduler>();
    // sched and probe are declared after owner, and members initialise in declaration order, so
    // both bind to the already-built scheduler.
    NoteScheduler& sched = *owner;
    NoteSchedulerProbe probe { sched };
    RecordingSink sink;

    // Clears earlier messages so each block's expectations start from an empty stream.
    void startBlock (int64_t start, int length)
    {
        sink.messages.clear();
        sched.setBlock (start, length, &sink);
    }

    // Plays the described chord from its key at t; returns the slot the key holds.
    int playChord (int64_t t, const ChordSpec& spec)
    {
        // Space the call needs for its list output; the tests do not read it.
        int32_t listed[PlayedChord::maxNotes];
        sched.playChord (t, spec.channel, spec.key, spec.velocity, chordOf (spec.notes), timingOf (spec), listed);
        // A key that got no slot reads -1, which queuedWhole reports as a failure.
        const int s = probe.keyToSlot[spec.channel - 1][spec.key];
        EXPECT_TRUE (queuedWhole (s));
        return s;
    }

    // The same chord struck `delay` later as a whole, as a humanised delay could strike it.
    int playChordLater (int64_t t, int64_t delay, const ChordSpec& spec)
    {
        PlayedChord played;
        played.count = static_cast<int32_t> (spec.notes.size());
        for (int j = 0; j < played.count; ++j)
            played.struck[j] = { j, static_cast<uint8_t> (spec.notes[static_cast<size_t> (j)]),
                                 static_cast<uint8_t> (spec.velocity), static_cast<double> (delay + j * spec.strum) };
        probe.queueChord (t, spec.channel, spec.key, played, timingOf (spec));
        const int s = probe.keyToSlot[spec.channel - 1][spec.key];
        EXPECT_TRUE (queuedWhole (s));
        return s;
    }

    // Nothing the chord in slot s queued was dropped: each of its notes sounds or waits for its note-on,
    // and with fixed lengths waits for its note-off too.
    ::testing::AssertionResult queuedWhole (int s) const
    {
        // A negative slot means the key table holds no entry for the key.
        if (s < 0)
            return ::testing::AssertionFailure() << "the key holds no slot";
        const auto& slot = probe.slots[s];
        bool on[NoteScheduler::maxSlotNotes] = {}, off[NoteScheduler::maxSlotNotes] = {};
        for (int i = 0; i < probe.eventCount; ++i)
        {
            const auto& e = probe.events[i];
            // Only events of the slot's current generation count; events left from an earlier
            // chord in the same slot are stale.
            if (e.slot == s && e.generation == slot.generation && e.noteIndex < NoteScheduler::maxSlotNotes)
                (e.isOn != 0 ? on : off)[e.noteIndex] = true;
        }
        for (int n = 0; n < slot.noteCount; ++n)
            if (! (on[n] || slot.notes[n].state == SlotNote::sounding) || ! (off[n] || ! slot.fixedDuration))
                return ::testing::AssertionFailure() << "note " << n << " of slot " << s << " lost an event";
        return ::testing::AssertionSuccess();
    }

    // Strikes a chord with the alternating strum, flipping its direction for the next one.
    PlayedChord alternateOnce()
    {
        StrumStyle alternate;
        // Direction 2 alternates. Each play flips it for the next chord, so this call changes
        // state that later chords see.
        alternate.strumDir = 2;
        return probe.player.play (chordOf ({ 60, 64, 67 }), alternate, 100);
    }

    // After a downward strike the first struck note is list index 2, the top of the three-note
    // chord.
    bool nextAlternateGoesDown() { return alternateOnce().struck[0].listIndex == 2; }

    ScheduledEvent makeEvent (int slot, int noteIndex, int64_t time, bool isOn) const
    {
        return probe.eventFor (slot, noteIndex, time, isOn);
    }

    int activeSlotCount() const
    {
        return static_cast<int> (std::count_if (std::begin (probe.slots), std::end (probe.slots),
                                                [] (const ChordSlot& s) { return s.active; }));
    }

    bool allCountsZero() const
    {
        // True only when every channel and note count is zero, i.e. nothing is owed a note-off.
        for (auto& row : probe.soundingCount)
            for (auto c : row)
                if (c != 0)
                    return false;
        return true;
    }
};
} // namespace

//==============================================================================
TEST_F (NoteSchedulerTest, SharedNoteSoundsUntilItsLastOwnerEnds)
{
    startBlock (0, 512);
    // Note 60 is in both chords, so its count reaches 2; the second chord re-strikes it with an
    // off and an on at 10.
    playChord (0, { 1, 48, { 60, 64, 67 } });
    playChord (10, { 1, 50, { 60, 65 } });
    EXPECT_EQ (probe.soundingCount[0][60], 2);

    // Releasing key 48 ends 64 and 67 but only lowers 60's count, because the second chord still
    // owns it.
    sched.noteOff (20, 1, 48, false);
    EXPECT_EQ (probe.soundingCount[0][60], 1);
    sched.noteOff (30, 1, 50, false);

    const std::vector<Msg> expected {
        on (1, 60, 100, 0), on (1, 64, 100, 0),  on (1, 67, 100, 0),
        off (1, 60, 10),    on (1, 60, 100, 10), on (1, 65, 100, 10), // 60 struck again
        off (1, 64, 20),    off (1, 67, 20),                          // 60 still owned by the second chord
        off (1, 60, 30),    off (1, 65, 30),
    };
    EXPECT_EQ (sink.messages, expected);
    // Once both keys are up, no count is left and every slot is free.
    EXPECT_TRUE (allCountsZero());
    EXPECT_EQ (activeSlotCount(), 0);
}

TEST_F (NoteSchedulerTest, StrummedNotesStillQueuedNeverSoundAfterKeyUp)
{
    startBlock (0, 512);
    // A 100-sample strum puts the notes at 0, 100 and 200; key-up at 150 must drop the
    // still-queued 67.
    const int s = playChord (0, { 1, 60, { 60, 64, 67 }, 1, false, 100 });
    sched.processDueEvents (150);
    sched.noteOff (150, 1, 60, false);
    sched.processDueEvents (511);

    const std::vector<Msg> expected { on (1, 60, 100, 0), on (1, 64, 100, 100), off (1, 60, 150), off (1, 64, 150) };
    EXPECT_EQ (sink.messages, expected);
    EXPECT_FALSE (probe.slots[s].active);
    EXPECT_EQ (probe.keyToSlot[0][60], -1);
    EXPECT_TRUE (allCountsZero());

    // A later block proves the dropped note's event does not fire after its slot was freed.
    startBlock (512, 512);
    sched.processDueEvents (1023);
    EXPECT_TRUE (sink.messages.empty());
}

TEST_F (NoteSchedulerTest, LatchedChordSoundsUntilTheNextNoteOn)
{
    startBlock (0, 512);
    const int first = playChord (0, { 1, 60, { 60, 64 } });
    // Key-up with latch keeps the slot active and latched, clears keyHeld and the key entry, and
    // sends nothing.
    sched.noteOff (100, 1, 60, true);

    EXPECT_TRUE (probe.slots[first].active);
    EXPECT_TRUE (probe.slots[first].latched);
    EXPECT_FALSE (probe.slots[first].keyHeld);
    EXPECT_EQ (probe.keyToSlot[0][60], -1);
    EXPECT_EQ (sink.messages.size(), 2u);

    // The next note-on of any key ends the latched chord at its own sample, before its chord.
    sched.processDueEvents (200);
    // Latched chords are released before the new chord at the same sample, so their offs precede
    // its note-on in the stream.
    sched.releaseLatchedSlots (200);
    playChord (200, { 3, 40, { 62 } });

    const std::vector<Msg> expected { on (1, 60, 100, 0), on (1, 64, 100, 0), off (1, 60, 200), off (1, 64, 200),
                                      on (1, 62, 100, 200) };
    EXPECT_EQ (sink.messages, expected);
    EXPECT_EQ (activeSlotCount(), 1);
}

TEST_F (NoteSchedulerTest, KeyUpUnderLatchDependsOnTheKindOfSlot)
{
    struct Case
    {
        const char* name;
        bool thru;
        bool fixed;
        bool expectLatched;
        bool expectActive;
        size_t expectedMessages; // note-on, plus its note-off when released
    };

    // A held chord latches; a thru slot ends at once with its note-off; a fixed-length chord is
    // not latched but keeps running toward its own note-offs.
    const std::vector<Case> cases {
        { "held chord latches", false, false, true, true, 1 },
        { "thru slot released", true, false, false, false, 2 },
        { "fixed chord runs on", false, true, false, true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        sink.messages.clear();
        sched.setBlock (0, 512, &sink);

        int s = 0;

        if (c.thru)
        {
            sched.noteOnThru (0, 2, 61, 90, 4);
            s = probe.keyToSlot[1][61];
        }
        else
        {
            // Channel 2, key 61, output channel 4, no strum, length 10000 and velocity 90; the
            // length outlasts the block, so a fixed chord sends no off here.
            s = playChord (0, { 2, 61, { 61 }, 4, c.fixed, 0, 10000, 90 });
        }

        ASSERT_GE (s, 0);
        sched.noteOff (50, 2, 61, true);

        EXPECT_EQ (probe.slots[s].latched, c.expectLatched);
        EXPECT_EQ (probe.slots[s].active, c.expectActive);
        EXPECT_EQ (probe.keyToSlot[1][61], -1);
        EXPECT_EQ (sink.messages.size(), c.expectedMessages);
        EXPECT_EQ (sink.messages.front(), on (4, 61, 90, 0));
    }
}

TEST_F (NoteSchedulerTest, FixedLengthsRunOutAndFreeTheSlot)
{
    startBlock (0, 256);
    // Two notes strummed 50 apart with 300-sample lengths: note-ons at 0 and 50, note-offs due at
    // 300 and 350.
    const int s = playChord (0, { 1, 60, { 60, 64 }, 1, true, 50, 300 });
    sched.noteOff (10, 1, 60, false); // key up before the lengths end changes nothing audible
    EXPECT_EQ (probe.keyToSlot[0][60], -1);
    EXPECT_FALSE (probe.slots[s].keyHeld);
    // Nothing ends in the first block, so freeFinishedSlots keeps the slot.
    sched.processDueEvents (255);
    sched.freeFinishedSlots();
    EXPECT_TRUE (probe.slots[s].active);

    const std::vector<Msg> firstBlock { on (1, 60, 100, 0), on (1, 64, 100, 50) };
    EXPECT_EQ (sink.messages, firstBlock);

    startBlock (256, 256);
    sched.processDueEvents (511);
    // Offsets are relative to the block start 256: 300 - 256 = 44 and 350 - 256 = 94.
    const std::vector<Msg> secondBlock { off (1, 60, 44), off (1, 64, 94) };
    EXPECT_EQ (sink.messages, secondBlock);
    EXPECT_FALSE (probe.slots[s].active); // freed by its own last note-off
    // One use of the slot leaves its generation at 1.
    EXPECT_EQ (probe.slots[s].generation, 1u);
}

TEST_F (NoteSchedulerTest, FullSlotTableStealsTheOldestChord)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int64_t>> startOverrides; // slot, start time; others start at 1000 + slot
        int expectedStolen;
    };

    const std::vector<Case> cases {
        { "first started", {}, 0 },
        { "lowest index among equals", { { 9, 3 }, { 7, 3 } }, 7 },
        { "oldest in the middle", { { 200, 5 } }, 200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        sink.messages.clear();
        sched.setBlock (0, 4096, &sink);

        // Slot i is keyed by channel i / 128 + 1 and note i % 128, so the full table fits two
        // channels of keys with no collisions.
        for (int i = 0; i < NoteScheduler::numSlots; ++i)
        {
            int64_t start = 1000 + i;
            for (auto& o : c.startOverrides)
                if (o.first == i)
                    start = o.second;

            ChordSpec spec { i / 128 + 1, i % 128, { i % 128 }, i / 128 + 1 };
            EXPECT_EQ (playChord (start, spec), i);
        }

        ASSERT_EQ (activeSlotCount(), 256);
        sink.messages.clear();

        // The victim is the slot with the earliest start time, with ties going to the lower index.
        // In the second case, slots 7 and 9 both start at 3, so 7 is stolen.
        const int victim = c.expectedStolen;
        const int stolen = playChord (2000, { 5, 10, { 90 }, 5 });
        EXPECT_EQ (stolen, victim);
        EXPECT_EQ (probe.keyToSlot[victim / 128][victim % 128], -1);
        EXPECT_EQ (probe.keyToSlot[4][10], victim);
        EXPECT_EQ (probe.slots[victim].startTime, 2000);
        // Stealing first ends the victim's note and then strikes the new chord, both at 2000.
        const std::vector<Msg> expected { off (victim / 128 + 1, victim % 128, 2000), on (5, 90, 100, 2000) };
        EXPECT_EQ (sink.messages, expected);
    }
}

TEST_F (NoteSchedulerTest, AllNotesOffStopsEverythingAtSampleZero)
{
    struct Case
    {
        const char* name;
        bool sendControllers;
        int outputChannel;
        int expectedControllerChannel; // 0 for none
    };

    // The controller channel clamps to 1..16, and with sendControllers false no controllers go
    // out.
    const std::vector<Case> cases {
        { "without controllers", false, 3, 0 },
        { "panic on channel 3", true, 3, 3 },
        { "channel below range", true, 0, 1 },
        { "channel above range", true, 99, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        // A fixed seed and one alternating strike set a known random state and direction, so the
        // case can show that allNotesOff leaves both alone.
        sched.seedRandom (12345);
        alternateOnce(); // the next alternating chord goes down
        startBlock (0, 512);
        playChord (0, { 1, 60, { 60, 64 }, 3 });
        playChord (5, { 1, 62, { 62, 65, 69 }, 3, false, 400 }); // 65 and 69 still queued
        probe.soundingCount[4][70] = 2;                          // a count no slot owns
        ASSERT_EQ (sched.getPreviousVoicing().count, 3);

        // In a block starting at 1000, every stop message is still sent at offset 0.
        startBlock (1000, 512);
        sched.allNotesOff (c.sendControllers, c.outputChannel);

        // Sounding notes end in slot order, then the count no slot owns; the queued 65 and 69
        // never sounded, so they get no note-off.
        std::vector<Msg> expected { off (3, 60, 0), off (3, 64, 0), off (3, 62, 0), off (5, 70, 0) };
        if (c.expectedControllerChannel > 0)
        {
            // Sustain (controller 64) is sent before all notes off (controller 123), on the
            // clamped channel.
            expected.push_back (cc (c.expectedControllerChannel, 64, 0));
            expected.push_back (cc (c.expectedControllerChannel, 123, 0));
        }
        EXPECT_EQ (sink.messages, expected);

        EXPECT_EQ (probe.eventCount, 0);
        EXPECT_EQ (activeSlotCount(), 0);
        EXPECT_TRUE (allCountsZero());
        EXPECT_EQ (probe.keyToSlot[0][60], -1);
        EXPECT_EQ (probe.keyToSlot[0][62], -1);
        // The previous voicing is cleared along with the notes.
        EXPECT_EQ (sched.getPreviousVoicing().count, 0);
        EXPECT_EQ (probe.player.nextRandom(), xorshift32 (12345u)); // the random state is untouched
        EXPECT_TRUE (nextAlternateGoesDown());

        // Processing through the block end shows the cancelled queued events were removed, not
        // just skipped.
        sched.processDueEvents (1511); // the cancelled notes never sound
        EXPECT_EQ (sink.messages.size(), expected.size());
    }
}

TEST_F (NoteSchedulerTest, FullQueueCompactsStaleEventsOfAStolenChord)
{
    startBlock (0, 512);

    // Each of the full table's chords queues 13 fixed-length notes, so 26 events each, all delayed
    // by 100000 samples; the test expects this to fill the queue exactly.
    for (int i = 0; i < NoteScheduler::numSlots; ++i)
        playChordLater (
            i, 100000,
            { i / 128 + 1, i % 128, { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52 }, 1, true, 1, 500 });

    ASSERT_EQ (probe.eventCount, NoteScheduler::maxEvents);
    EXPECT_TRUE (sink.messages.empty());

    // Every queued event is live: one more cannot fit and is dropped.
    EXPECT_FALSE (probe.pushEvent (makeEvent (0, 0, 5, true)));
    EXPECT_EQ (probe.eventCount, NoteScheduler::maxEvents);

    const auto oldGeneration = probe.slots[0].generation;
    // Slot 0, the oldest, is stolen; the queue must compact its stale events to make room for the
    // new chord's 26.
    const int s =
        playChordLater (300, 100, { 3, 7, { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72 }, 2, true, 0, 50 });
    ASSERT_EQ (s, 0);
    EXPECT_NE (probe.slots[0].generation, oldGeneration);
    EXPECT_EQ (probe.eventCount, NoteScheduler::maxEvents);

    int newEvents = 0;
    for (int i = 0; i < probe.eventCount; ++i)
    {
        const auto& e = probe.events[i];
        // After compaction every remaining event belongs to its slot's current generation.
        EXPECT_EQ (e.generation, probe.slots[e.slot].generation) << "stale event left at " << i;
        newEvents += e.slot == 0 ? 1 : 0;
    }
    // 13 note-ons plus 13 note-offs for the new chord.
    EXPECT_EQ (newEvents, 26);

    // The new chord plays at its times; the stolen chord never sounds.
    sched.processDueEvents (511);
    EXPECT_EQ (sink.messages.size(), 26u);
    // With no strum, all 13 notes start at 300 + 100 = 400 and end 50 later at 450.
    EXPECT_EQ (sink.messages.front(), on (2, 60, 100, 400));
    EXPECT_EQ (sink.messages.back(), off (2, 72, 450));
    // The new chord's last note-off frees slot 0.
    EXPECT_FALSE (probe.slots[0].active);
}

TEST_F (NoteSchedulerTest, EventsLeaveInTimeThenOffBeforeOnThenQueueOrder)
{
    struct Push
    {
        int64_t time;
        bool isOn;
        int noteIndex; // into { 60, 62, 64, 65 }
    };

    struct Case
    {
        const char* name;
        std::vector<Push> pushes;
        std::vector<Msg> expected;
    };

    // Events leave sorted by time. At equal times, note-offs go before note-ons, and otherwise
    // events keep push order.
    const std::vector<Case> cases {
        { "time order",
          { { 300, true, 2 }, { 100, true, 0 }, { 200, true, 1 } },
          { on (1, 60, 100, 100), on (1, 62, 100, 200), on (1, 64, 100, 300) } },
        { "queue order at equal times",
          { { 100, true, 2 }, { 100, true, 0 }, { 100, true, 3 }, { 100, true, 1 } },
          { on (1, 64, 100, 100), on (1, 60, 100, 100), on (1, 65, 100, 100), on (1, 62, 100, 100) } },
        { "note-off before note-on at equal times",
          { { 50, true, 0 }, { 100, true, 1 }, { 100, true, 2 }, { 100, false, 0 } },
          { on (1, 60, 100, 50), off (1, 60, 100), on (1, 62, 100, 100), on (1, 64, 100, 100) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        startBlock (0, 512);
        // A bare slot with hand-filled scheduled notes, so the pushed events are the only source
        // of messages.
        const int s = probe.allocateSlot (0);
        probe.slots[s].noteCount = 4;
        const int notes[] = { 60, 62, 64, 65 };
        for (int i = 0; i < 4; ++i)
            probe.slots[s].notes[i] = { 0, static_cast<uint8_t> (notes[i]), 100, SlotNote::scheduled };

        for (const auto& p : c.pushes)
            probe.pushEvent (makeEvent (s, p.noteIndex, p.time, p.isOn));

        sched.processDueEvents (511);
        EXPECT_EQ (sink.messages, c.expected);
    }
}

TEST_F (NoteSchedulerTest, OffsetsAreClampedIntoTheBlock)
{
    struct Case
    {
        const char* name;
        int blockLength;
        int offset;
        int expectedOffset;
    };

    // noteOnThru and noteOff take in-block offsets, unlike playChord's absolute times. Offsets
    // clamp to 0..length-1, and to 0 for an empty block.
    const std::vector<Case> cases {
        { "inside", 512, 37, 37 },
        { "before the block", 512, -20, 0 },
        { "after the block", 512, 600, 511 },
        { "empty block", 0, 5, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        startBlock (1000, c.blockLength);
        sched.noteOnThru (c.offset, 1, 60, 100, 1);
        sched.noteOff (c.offset, 1, 60, false);
        const std::vector<Msg> expected { on (1, 60, 100, c.expectedOffset), off (1, 60, c.expectedOffset) };
        EXPECT_EQ (sink.messages, expected);
    }
}

TEST_F (NoteSchedulerTest, QueuedEventsWaitForTheirBlockAndLateOnesGoToSampleZero)
{
    startBlock (0, 10);
    const int s = probe.allocateSlot (0);
    probe.slots[s].noteCount = 2;
    probe.slots[s].notes[0] = { 0, 60, 100, SlotNote::scheduled };
    probe.slots[s].notes[1] = { 0, 62, 100, SlotNote::scheduled };
    probe.pushEvent (makeEvent (s, 0, 3, true));
    // The event at 1200 falls in the next block, at offset 200.
    probe.pushEvent (makeEvent (s, 1, 1200, true));

    startBlock (1000, 512); // the event at 3 was never sent in its block
    sched.processDueEvents (5000);
    // The late event goes out at offset 0 of the current block.
    const std::vector<Msg> expected { on (1, 60, 100, 0), on (1, 62, 100, 200) };
    EXPECT_EQ (sink.messages, expected);
}

TEST_F (NoteSchedulerTest, DetachedOutputChangesStateButSendsNothing)
{
    // With a null output, slots and counts still change, but nothing is sent.
    sched.setBlock (0, 512, nullptr);
    sched.noteOnThru (0, 1, 60, 100, 2);
    const int s = probe.keyToSlot[0][60];
    ASSERT_GE (s, 0);
    EXPECT_EQ (probe.soundingCount[1][60], 1);
    EXPECT_EQ (probe.slots[s].notes[0].state, SlotNote::sounding);

    sched.allNotesOff (true, 2);
    EXPECT_TRUE (allCountsZero());
    EXPECT_EQ (activeSlotCount(), 0);

    // Key 61 is struck while detached and released once a sink is attached, so only its note-off
    // is seen, at offset 7.
    sched.noteOnThru (0, 1, 61, 100, 2);
    startBlock (512, 512);
    sched.noteOff (7, 1, 61, false);
    const std::vector<Msg> expected { off (2, 61, 7) };
    EXPECT_EQ (sink.messages, expected);
}

TEST_F (NoteSchedulerTest, SoundingMaskSetsOneBitPerNoteOnAnyChannel)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> channelNotes;
        uint32_t expected[4];
    };

    // A sounding note sets bit note % 32 of word note / 32 on any channel; e.g. note 127 sets bit
    // 31 of word 3.
    const std::vector<Case> cases {
        { "nothing", {}, { 0, 0, 0, 0 } },
        { "word edges", { { 1, 0 }, { 16, 31 } }, { 0x80000001u, 0, 0, 0 } },
        { "upper words", { { 3, 32 }, { 4, 127 }, { 9, 127 } }, { 0, 1, 0, 0x80000000u } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        startBlock (0, 512);
        int inputChannel = 1;
        // Each pair uses a fresh input channel so no thru key is struck twice; the pair's first
        // value is the output channel.
        for (auto& cn : c.channelNotes)
            sched.noteOnThru (0, inputChannel++, cn.second, 100, cn.first);

        // Prefilled with 9 to show that every word is overwritten.
        uint32_t mask[4] = { 9, 9, 9, 9 };
        sched.getSoundingMask (mask);
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ (mask[w], c.expected[w]) << "word " << w;
    }
}

TEST_F (NoteSchedulerTest, ThruInputIsClampedBeforeUse)
{
    struct Case
    {
        int channel, note, velocity, outChannel;
        int keyChannelIndex, keyNote;
        Msg expectedOn;
    };

    // Channels clamp to 1..16, notes to 0..127 and velocities to 1..127. For example, channel 99,
    // note 300 and velocity 500 give a note-on on channel 16, note 127, velocity 127, keyed at
    // channel index 15.
    const std::vector<Case> cases {
        { 0, -3, 0, 0, 0, 0, on (1, 0, 1, 0) },
        { 99, 300, 500, 99, 15, 127, on (16, 127, 127, 0) },
        { -7, 64, -5, -2, 0, 64, on (1, 64, 1, 0) },
    };

    for (const auto& c : cases)
    {
        sched.reset();
        startBlock (0, 64);
        sched.noteOnThru (0, c.channel, c.note, c.velocity, c.outChannel);
        ASSERT_EQ (sink.messages.size(), 1u);
        EXPECT_EQ (sink.messages[0], c.expectedOn);
        EXPECT_GE (probe.keyToSlot[c.keyChannelIndex][c.keyNote], 0);

        // Releasing with the same unclamped values must find the key, so noteOff clamps the same
        // way.
        sched.noteOff (0, c.channel, c.note, true);
        EXPECT_EQ (sink.messages.size(), 2u);
        EXPECT_TRUE (allCountsZero());
    }
}

TEST_F (NoteSchedulerTest, BadIndexesAreIgnored)
{
    startBlock (0, 64);
    probe.releaseSlot (-1, 0);
    probe.releaseSlot (256, 0);
    probe.clearSlot (999);
    probe.sendNoteOn (-1, 0, 0);
    probe.sendNoteOff (300, -2, 0);

    const int s = probe.allocateSlot (0);
    probe.slots[s].noteCount = 1;
    probe.slots[s].notes[0] = { 0, 200, 0, SlotNote::scheduled }; // out-of-range bytes clamp on the way out
    // Index 13 is out of range and index 1 is past noteCount, so neither sends.
    probe.sendNoteOn (s, 13, 0);
    probe.sendNoteOn (s, 1, 0); // beyond noteCount
    EXPECT_TRUE (sink.messages.empty());

    ScheduledEvent bogus;
    bogus.slot = 999;
    bogus.noteIndex = 200;
    bogus.isOn = 1;
    probe.pushEvent (bogus);
    probe.pushEvent (makeEvent (s, 0, 0, true));
    sched.processDueEvents (63);
    // The bogus event is skipped; the valid one sends note 200 clamped to 127 and velocity 0
    // raised to 1.
    const std::vector<Msg> expected { on (1, 127, 1, 0) };
    EXPECT_EQ (sink.messages, expected);

    probe.slots[s].noteCount = 99; // a corrupt count is clamped to the note table
    probe.releaseSlot (s, 10);
    EXPECT_TRUE (allCountsZero());

    probe.keyToSlot[2][5] = 5000; // a stale table entry is not trusted
    sched.noteOff (0, 3, 5, false);
    EXPECT_EQ (probe.keyToSlot[2][5], -1);
    // With the stale entry cleared, aftertouch for that key finds no chord and returns false.
    EXPECT_FALSE (sched.sendAftertouchForKey (3, 5, 10, 0));
}

TEST_F (NoteSchedulerTest, RepeatedSendsKeepTheCountHonest)
{
    startBlock (0, 64);
    const int s = probe.allocateSlot (0);
    probe.slots[s].noteCount = 2;
    probe.slots[s].notes[0] = { 0, 60, 90, SlotNote::scheduled };
    probe.slots[s].notes[1] = { 0, 62, 90, SlotNote::scheduled };

    probe.sendNoteOn (s, 0, 0);
    probe.sendNoteOn (s, 0, 1); // struck again while sounding
    // Re-striking sends an off and then an on, but the count stays at 1 because the same slot owns
    // the note.
    EXPECT_EQ (probe.soundingCount[0][60], 1);

    probe.sendNoteOff (s, 1, 2); // never struck: must not touch anyone's count
    probe.sendNoteOff (s, 0, 3);
    // A second off for the same note sends nothing, since the slot no longer holds it sounding.
    probe.sendNoteOff (s, 0, 4);

    const std::vector<Msg> expected { on (1, 60, 90, 0), off (1, 60, 1), on (1, 60, 90, 1), off (1, 60, 3) };
    EXPECT_EQ (sink.messages, expected);
    EXPECT_TRUE (allCountsZero());
}

TEST_F (NoteSchedulerTest, KeyStruckAgainReleasesItsThruNote)
{
    startBlock (0, 512);
    sched.noteOnThru (0, 16, 60, 80, 1);
    // Striking a held thru key again ends its old note first and reuses one slot, so the count
    // stays at 1.
    sched.noteOnThru (40, 16, 60, 90, 1);
    const std::vector<Msg> expected { on (1, 60, 80, 0), off (1, 60, 40), on (1, 60, 90, 40) };
    EXPECT_EQ (sink.messages, expected);
    EXPECT_EQ (activeSlotCount(), 1);
    EXPECT_EQ (probe.soundingCount[0][60], 1);
}

TEST_F (NoteSchedulerTest, ClearedSlotIgnoresItsOldEvents)
{
    startBlock (0, 512);
    // With a 100-sample strum, 64 is due at 100, but key-up at 50 cuts it before it sounds.
    playChord (0, { 1, 60, { 60, 64 }, 1, false, 100 });
    sched.noteOff (50, 1, 60, false);
    // The second chord, with a 240-sample strum, puts 70 at 60 and 72 at 300; the old event for 64
    // at 100 is stale and skipped.
    const int s = playChord (60, { 1, 62, { 70, 72 }, 1, false, 240 });
    ASSERT_EQ (s, 0); // the same slot, one generation on
    sched.processDueEvents (511);

    const std::vector<Msg> expected { on (1, 60, 100, 0), off (1, 60, 50), on (1, 70, 100, 60), on (1, 72, 100, 300) };
    EXPECT_EQ (sink.messages, expected);
}

TEST_F (NoteSchedulerTest, BlockEndFreesOnlyFinishedSlots)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> states;
        bool expectFreed;
    };

    // A slot is freed only when it has notes and each is ended or idle; a slot with no notes is
    // kept.
    const std::vector<Case> cases {
        { "all ended", { SlotNote::ended, SlotNote::ended }, true },
        { "ended and idle", { SlotNote::ended, SlotNote::idle }, true },
        { "one still queued", { SlotNote::ended, SlotNote::scheduled }, false },
        { "one sounding", { SlotNote::sounding }, false },
        { "no notes", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sched.reset();
        startBlock (0, 64);
        const int s = probe.allocateSlot (0);
        probe.slots[s].inputNote = 60;
        probe.slots[s].keyHeld = true;
        probe.keyToSlot[0][60] = static_cast<int16_t> (s);
        probe.slots[s].noteCount = static_cast<int32_t> (c.states.size());
        for (size_t i = 0; i < c.states.size(); ++i)
            probe.slots[s].notes[i].state = c.states[i];

        sched.freeFinishedSlots();
        EXPECT_EQ (probe.slots[s].active, ! c.expectFreed);
        EXPECT_EQ (probe.keyToSlot[0][60], c.expectFreed ? -1 : s);
        EXPECT_TRUE (sink.messages.empty());
    }
}

TEST_F (NoteSchedulerTest, AftertouchReachesTheSoundingNotesOfTheKeysChord)
{
    startBlock (0, 512);
    playChord (0, { 2, 48, { 60, 64, 67 }, 5, false, 100 });
    sink.messages.clear();

    // Due events up to 150 go out first, so 64 sounds. Aftertouch then reaches only sounding
    // notes, with 200 clamped to 127; 67 is still queued for 200.
    EXPECT_TRUE (sched.sendAftertouchForKey (2, 48, 200, 150));
    const std::vector<Msg> expected { on (5, 64, 100, 100), pressure (5, 60, 127, 150), pressure (5, 64, 127, 150) };
    EXPECT_EQ (sink.messages, expected);

    sink.messages.clear();
    EXPECT_FALSE (sched.sendAftertouchForKey (1, 48, 50, 160)); // another channel holds nothing
    sched.noteOff (170, 2, 48, true);                           // latched: the key is up
    sink.messages.clear();
    EXPECT_FALSE (sched.sendAftertouchForKey (2, 48, 50, 180));
    EXPECT_TRUE (sink.messages.empty());
}

TEST_F (NoteSchedulerTest, RandomDrawsFollowXorshift32)
{
    sched.seedRandom (1);
    // The known xorshift32 sequence for seed 1.
    EXPECT_EQ (probe.player.nextRandom(), 270369u);
    EXPECT_EQ (probe.player.nextRandom(), 67634689u);
    EXPECT_EQ (probe.player.nextRandom(), 2647435461u);
    EXPECT_EQ (probe.player.nextRandom(), xorshift32 (2647435461u)); // the state is the last draw

    sched.seedRandom (0); // a zero state would repeat 0 for ever
    // A zero seed is replaced by a nonzero state.
    EXPECT_NE (probe.player.nextRandom(), 0u);
}

TEST_F (NoteSchedulerTest, ResetKeepsTheRandomStateAndTheBlock)
{
    startBlock (4000, 256);
    sched.seedRandom (77);
    alternateOnce();
    playChord (4000, { 1, 60, { 60, 62, 64 }, 1, false, 50 }); // 62 and 64 still queued
    // A thru note holds key 61.
    sched.noteOnThru (0, 1, 61, 100, 1);
    ASSERT_GT (probe.eventCount, 0);
    ASSERT_EQ (sched.getPreviousVoicing().count, 3);

    sched.reset();
    // reset keeps the random state, block length and output. It clears the block start, queue,
    // sequence counter, voicing, slots, counts, key table and generations.
    EXPECT_EQ (probe.player.nextRandom(), xorshift32 (77u));
    EXPECT_EQ (probe.blockLength, 256);
    EXPECT_EQ (probe.output, &sink);
    EXPECT_EQ (sched.getBlockStart(), 0);
    EXPECT_EQ (probe.eventCount, 0);
    EXPECT_EQ (probe.nextSequence, 0u);
    EXPECT_EQ (sched.getPreviousVoicing().count, 0);
    // The alternating direction returns to its first state, so the next chord goes up.
    EXPECT_FALSE (nextAlternateGoesDown());
    EXPECT_EQ (activeSlotCount(), 0);
    EXPECT_TRUE (allCountsZero());
    EXPECT_EQ (probe.keyToSlot[0][61], -1);
    EXPECT_EQ (probe.slots[0].generation, 0u);
}

//==============================================================================
namespace
{
// Checks the output stream per (channel, note): on and off must alternate, starting with on.
class BalanceSink : public MidiSink
{
public:
    void addEvent (const uint8_t* data, int size, int sampleOffset) override
    {
        ++total;
        // Wrong size, an offset outside the block, or an offset earlier than the previous one each
        // count as a violation.
        if (size != 3 || sampleOffset < minOffset || sampleOffset > maxOffset || sampleOffset < lastOffset)
            ++violations;
        lastOffset = sampleOffset;

        const int kind = data[0] & 0xF0;
        const int channel = data[0] & 0x0F;
        const int note = data[1];

        if (kind == 0x90)
        {
            // A note-on for a note already sounding, or a note-off for one that is not, is a
            // violation.
            violations += sounding[channel][note] ? 1 : 0;
            sounding[channel][note] = true;
            ++ons;
        }
        else if (kind == 0x80)
        {
            violations += sounding[channel][note] ? 0 : 1;
            sounding[channel][note] = false;
            ++offs;
        }
    }

    // Each block resets the allowed range to 0..length-1 (0..0 for an empty block) and the last
    // offset, so ordering is only required within a block.
    void beginBlock (int length)
    {
        minOffset = 0;
        maxOffset = std::max (length - 1, 0);
        lastOffset = 0;
    }

    // Indexed by the status byte's low nibble (0..15) and the note.
    bool sounding[16][128] = {};
    int minOffset = 0, maxOffset = 0, lastOffset = 0;
    long total = 0, ons = 0, offs = 0, violations = 0;
};

// Every count matches the sounding slot notes, the stream agrees with the counts, and the
// key table and the slots name each other.
::testing::AssertionResult schedulerIsConsistent (NoteScheduler& scheduler, const BalanceSink& sink)
{
    const NoteSchedulerProbe s { scheduler };
    int owned[16][128] = {};

    for (int i = 0; i < NoteScheduler::numSlots; ++i)
    {
        const auto& slot = s.slots[i];
        if (! slot.active)
            continue;

        // Counts sounding slot notes by their 1-based output channel, hence the - 1.
        for (int n = 0; n < slot.noteCount; ++n)
            if (slot.notes[n].state == SlotNote::sounding)
                ++owned[slot.outputChannel - 1][slot.notes[n].note];

        // inputChannel is stored 0-based; it indexes the key table directly here and is compared
        // with ch below.
        if (slot.keyHeld && s.keyToSlot[slot.inputChannel][slot.inputNote] != i)
            return ::testing::AssertionFailure() << "held slot " << i << " not named by its key";
    }

    int soundingPairs = 0;
    for (int ch = 0; ch < 16; ++ch)
    {
        for (int n = 0; n < 128; ++n)
        {
            soundingPairs += s.soundingCount[ch][n] > 0 ? 1 : 0;
            if (s.soundingCount[ch][n] != owned[ch][n])
                return ::testing::AssertionFailure()
                    << "count " << ch << "/" << n << " is " << s.soundingCount[ch][n] << ", owners " << owned[ch][n];
            // The stream must show a note as sounding exactly when some slot owns it.
            if (sink.sounding[ch][n] != (owned[ch][n] > 0))
                return ::testing::AssertionFailure() << "stream disagrees at " << ch << "/" << n;

            // Each key entry must name an active, held slot whose input channel and note point
            // back to this key.
            const int k = s.keyToSlot[ch][n];
            if (k >= 0
                && (! s.slots[k].active || ! s.slots[k].keyHeld || s.slots[k].inputChannel != ch
                    || s.slots[k].inputNote != n))
                return ::testing::AssertionFailure() << "key " << ch << "/" << n << " names slot " << k;
        }
    }

    // Owed note-offs equal the number of sounding channel and note pairs, not the sum of counts: a
    // note shared by two slots owes one.
    if (scheduler.owedNoteOffs() != soundingPairs)
        return ::testing::AssertionFailure()
            << "owes " << scheduler.owedNoteOffs() << " note-offs for " << soundingPairs << " sounding notes";

    if (s.eventCount < 0 || s.eventCount > NoteScheduler::maxEvents)
        return ::testing::AssertionFailure() << "event count " << s.eventCount;

    // Nothing is ever dropped here, so every queued note still has its events: a note-on for
    // a scheduled note and, with fixed lengths, a note-off for a scheduled or sounding one.
    static bool queued[NoteScheduler::numSlots][NoteScheduler::maxSlotNotes][2];
    std::fill (&queued[0][0][0], &queued[0][0][0] + sizeof (queued), false);
    for (int i = 0; i < s.eventCount; ++i)
    {
        const auto& e = s.events[i];
        // Indexed by isOn (1 for note-on, 0 for note-off); stale events from an earlier generation
        // are ignored.
        if (s.slots[e.slot].generation == e.generation)
            queued[e.slot][e.noteIndex][e.isOn] = true;
    }

    for (int i = 0; i < NoteScheduler::numSlots; ++i)
    {
        const auto& slot = s.slots[i];
        // Thru slots are skipped, since they strike at once and queue nothing.
        if (! slot.active || slot.thru)
            continue;

        for (int n = 0; n < slot.noteCount; ++n)
        {
            const auto state = slot.notes[n].state;
            if (state == SlotNote::scheduled && ! queued[i][n][1])
                return ::testing::AssertionFailure() << "slot " << i << " note " << n << " lost its note-on";
            if (slot.fixedDuration && (state == SlotNote::scheduled || state == SlotNote::sounding)
                && ! queued[i][n][0])
                return ::testing::AssertionFailure() << "slot " << i << " note " << n << " lost its note-off";
        }
    }

    return ::testing::AssertionSuccess();
}

struct Key
{
    int channel, note;
};

// Drives the scheduler as the processor and the note path do, with random chords, thru
// notes, releases, latch, aftertouch and stops, across blocks of random lengths.
class RandomSession
{
public:
    RandomSession (NoteScheduler& s, BalanceSink& out, uint32_t seed) : sched (s), probe (s), sink (out), rng (seed) {}

    void runBlock (int blockIndex)
    {
        // Lengths include 0 and 1 to reach the empty and one-sample block cases.
        static const int lengths[] = { 0, 1, 32, 64, 256, 512, 1000 };
        const int length = lengths[pick (0, 6)];
        sched.setBlock (clock, length, &sink);
        sink.beginBlock (length);

        // Filling phases press more than they release and never stop, so the slot table and
        // the queue overflow; draining phases release and stop.
        filling = blockIndex % 400 < 250;

        // Stops only happen while draining, on about one block in 25.
        if (! filling && chance (0.04))
            stopAll();

        if (chance (0.03)) // latch switched off
        {
            // Due events go out before latched chords are released at the same sample, the order
            // the latched-chord test expects.
            sched.processDueEvents (clock);
            sched.releaseLatchedSlots (clock);
        }

        // Up to 16 operations per block while filling and up to 8 while draining, at sorted
        // offsets so the calls arrive in time order.
        std::vector<int> offsets (static_cast<size_t> (pick (0, filling ? 16 : 8)));
        for (auto& o : offsets)
            o = pick (0, std::max (length - 1, 0));
        std::sort (offsets.begin(), offsets.end());

        for (int offset : offsets)
            runOperation (offset);

        // Everything due by the block's last sample goes out, finished slots are freed, and the
        // clock advances by the length, so an empty block leaves it unchanged.
        sched.processDueEvents (clock + length - 1);
        sched.freeFinishedSlots();
        clock += length;
    }

    // Every key up, latch off, and enough blocks for the longest queued chord to run out.
    void letEverythingEnd()
    {
        // At most 1000 blocks of 4096 samples; the loop stops early once the queue is empty.
        for (int block = 0; block < 1000; ++block)
        {
            sched.setBlock (clock, 4096, &sink);
            sink.beginBlock (4096);

            if (block == 0)
            {
                // On the first block, every key on every channel is released without latch, and
                // then latched chords are released.
                for (int channel = 1; channel <= 16; ++channel)
                    for (int note = 0; note < 128; ++note)
                        sched.noteOff (0, channel, note, false);

                sched.releaseLatchedSlots (clock);
                held.clear();
            }

            sched.processDueEvents (clock + 4095);
            sched.freeFinishedSlots();
            clock += 4096;

            if (probe.eventCount == 0)
                break;
        }
    }

    void stopAll()
    {
        // Controllers are sent half the time, on a random channel.
        sched.allNotesOff (chance (0.5), pick (1, 16));
        held.clear();
    }

    int64_t clock = 0;
    long steals = 0, compactions = 0;

private:
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }
    bool chance (double p) { return std::bernoulli_distribution (p) (rng); }

    void runOperation (int offset)
    {
        const double pressShare = filling ? 0.8 : 0.35;
        const double r = std::uniform_real_distribution<double> (0.0, 1.0) (rng);

        // r splits on pressShare. Below 0.85 of it a chord plays, then up to pressShare a thru
        // note, the next 0.05 gives aftertouch on a held key, and the rest releases a key. While
        // filling that is chords below 0.68, thru up to 0.8 and aftertouch up to 0.85.
        if (r < pressShare * 0.85)
            playChord (offset);
        else if (r < pressShare)
            playThru (offset);
        else if (r < pressShare + 0.05 && ! held.empty())
            aftertouch (offset);
        else
            releaseKey (offset);
    }

    Key randomKey() { return { pick (1, 16), pick (0, 127) }; }

    void forgetKey (const Key& k)
    {
        // Removes every entry for the key, so held never lists a key twice.
        held.erase (std::remove_if (held.begin(), held.end(),
                                    [&] (const Key& h) { return h.channel == k.channel && h.note == k.note; }),
                    held.end());
    }

    void noteActiveSlotsBeforeAllocation()
    {
        // Counts a steal when every slot is active just before an allocation.
        if (std::all_of (std::begin (probe.slots), std::end (probe.slots),
                         [] (const ChordSlot& s) { return s.active; }))
            ++steals;
    }

    // A key plays a chord as the note path plays it: what is due goes out, the latched chords and the
    // key's own chord end, then random notes are struck with a random strum, humanisation and lengths.
    void playChord (int offset)
    {
        const int64_t t = sched.getBlockStart() + offset;
        const Key k = randomKey();
        // Matches the note path's order: due events first, then latched chords, then the key's own
        // previous chord.
        sched.processDueEvents (t);
        sched.releaseLatchedSlots (t);
        sched.releaseKey (k.channel, k.note, t);

        // Filling chords have 6 to 13 notes; a 13-note list reaches chordOf's bass-note split.
        std::vector<int> notes (static_cast<size_t> (filling ? pick (6, 13) : pick (1, 13)));
        for (auto& note : notes)
            note = pick (48, 72);

        PlayTiming timing;
        timing.outChannel = pick (1, 2);
        timing.strumDir = pick (0, 3);
        // Half of the chords are unstrummed.
        timing.strumSamples = pick (0, 1) == 0 ? 0 : pick (1, 400);
        // Far delays keep notes queued after their chords end, so that the queue overflows.
        timing.humanTimeSamples = filling && chance (0.6) ? pick (0, 300000) : (chance (0.3) ? pick (0, 2000) : 0);
        timing.humanVel = chance (0.5) ? 40.0f : 0.0f;
        timing.fixedDuration = chance (0.5);
        // Lengths are either short (1 to 3000) or long (3000 to 400000 samples).
        timing.durationSamples = chance (0.5) ? pick (1, 3000) : pick (3000, 400000);

        noteActiveSlotsBeforeAllocation();
        // Nothing leaves the queue between the chord's pushes: past its room, it compacts.
        const int pushes = static_cast<int> (notes.size()) * (timing.fixedDuration ? 2 : 1);
        // Counted when this chord's events would exceed the queue's free room.
        if (probe.eventCount + pushes > NoteScheduler::maxEvents)
            ++compactions;
        int32_t listed[PlayedChord::maxNotes];
        sched.playChord (t, k.channel, k.note, pick (1, 127), chordOf (notes), timing, listed);
        // Moves the key to the end of held without duplicating it.
        forgetKey (k);
        held.push_back (k);
    }

    void playThru (int offset)
    {
        const Key k = randomKey();
        noteActiveSlotsBeforeAllocation();
        // Velocity may be 0 here; the thru path raises it to 1.
        sched.noteOnThru (offset, k.channel, k.note, pick (0, 127), pick (1, 2));
        forgetKey (k);
        held.push_back (k);
    }

    void aftertouch (int offset)
    {
        const Key k = held[static_cast<size_t> (pick (0, static_cast<int> (held.size()) - 1))];
        sched.sendAftertouchForKey (k.channel, k.note, pick (0, 127), sched.getBlockStart() + offset);
    }

    void releaseKey (int offset)
    {
        // With nothing held, or on one release in ten, a random key that may hold nothing is
        // released.
        const Key k = held.empty() || chance (0.1)
                        ? randomKey()
                        : held[static_cast<size_t> (pick (0, static_cast<int> (held.size()) - 1))];
        // About 30% of releases latch.
        sched.noteOff (offset, k.channel, k.note, chance (0.3));
        forgetKey (k);
    }

    NoteScheduler& sched;
    NoteSchedulerProbe probe;
    BalanceSink& sink;
    std::mt19937 rng;
    std::vector<Key> held;
    bool filling = true;
};
} // namespace

TEST (NoteSchedulerProperty, RandomSessionsLeaveNoNoteStuck)
{
    long totalSteals = 0, totalCompactions = 0;

    for (uint32_t seed : { 1u, 2u, 3u })
    {
        SCOPED_TRACE (seed);
        auto sched = std::make_unique<NoteScheduler>();
        // Seeds 3, 5 and 7, all nonzero.
        sched->seedRandom (seed * 2 + 1);
        const NoteSchedulerProbe probe { *sched };
        BalanceSink sink;
        RandomSession session (*sched, sink, seed);

        for (int block = 0; block < 900; ++block)
        {
            session.runBlock (block);
            // ASSERT stops this seed at the first inconsistent block, since later blocks would
            // only repeat the failure.
            ASSERT_TRUE (schedulerIsConsistent (*sched, sink)) << "after block " << block;
        }

        // Without any stop, releasing every key and waiting must silence everything.
        session.letEverythingEnd();
        EXPECT_EQ (probe.eventCount, 0);
        EXPECT_TRUE (std::none_of (std::begin (probe.slots), std::end (probe.slots),
                                   [] (const ChordSlot& s) { return s.active; }));
        EXPECT_TRUE (schedulerIsConsistent (*sched, sink));
        // Every note-on sent during the session was matched by a note-off.
        EXPECT_EQ (sink.ons, sink.offs);

        // A final stop then has nothing left to end.
        const long messagesBeforeStop = sink.total;
        sched->setBlock (session.clock, 256, &sink);
        sink.beginBlock (256);
        sched->allNotesOff (false, 1);
        // A stop with nothing sounding and controllers off sends no message at all.
        EXPECT_EQ (sink.total, messagesBeforeStop);

        EXPECT_EQ (sink.violations, 0);
        for (auto& row : probe.soundingCount)
            for (auto c : row)
                ASSERT_EQ (c, 0);
        // At least 1000 note-ons, so a session that did almost nothing fails.
        EXPECT_GT (sink.ons, 1000);

        totalSteals += session.steals;
        totalCompactions += session.compactions;
    }

    // The sessions must reach the hard paths, not only the easy ones.
    EXPECT_GT (totalSteals, 0);
    EXPECT_GT (totalCompactions, 0);
}
