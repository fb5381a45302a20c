#include "NoteScheduler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
class CountingSink : public MidiSink
{
public:
    void addEvent (const uint8_t* data, int, int sampleOffset) override
    {
        checksum += data[0] + data[1] + sampleOffset;
    }

    long checksum = 0;
};

// Queues one chord as the note path does: strummed note-ons, and note-offs for fixed lengths.
int queueChord (NoteScheduler& s, int64_t t, int key, int noteCount, bool fixed, int64_t strum, int64_t length)
{
    const int index = s.allocateSlot (t);
    auto& slot = s.slots[index];
    slot.inputChannel = 0;
    slot.inputNote = static_cast<int8_t> (key);
    slot.keyHeld = true;
    slot.fixedDuration = fixed;
    slot.noteCount = noteCount;
    s.keyToSlot[0][key] = static_cast<int16_t> (index);

    for (int j = 0; j < noteCount; ++j)
    {
        const int64_t onTime = t + j * strum;
        slot.notes[j] = { onTime, static_cast<uint8_t> (40 + (key + j * 4) % 60), 100, SlotNote::scheduled };

        ScheduledEvent e;
        e.time = onTime;
        e.slot = static_cast<uint16_t> (index);
        e.generation = slot.generation;
        e.noteIndex = static_cast<uint8_t> (j);
        e.isOn = 1;
        s.pushEvent (e);

        if (fixed)
        {
            e.time = onTime + length;
            e.isOn = 0;
            s.pushEvent (e);
        }
    }

    return index;
}
} // namespace

// One 256-sample block holding a strummed 6-note chord of fixed lengths, as in steady playing.
static void BM_ChordPerBlock (benchmark::State& state)
{
    auto s = std::make_unique<NoteScheduler>();
    CountingSink sink;
    int64_t clock = 0;
    int key = 0;

    for (auto _ : state)
    {
        s->setBlock (clock, 256, &sink);
        queueChord (*s, clock, key, 6, true, 40, 2000);
        s->processDueEvents (clock + 255);
        s->freeFinishedSlots();
        clock += 256;
        key = (key + 7) % 128;
    }

    benchmark::DoNotOptimize (sink.checksum);
}
BENCHMARK (BM_ChordPerBlock);

// One push and one due event through a queue holding `range(0)` waiting events.
static void BM_PushAndProcess (benchmark::State& state)
{
    auto s = std::make_unique<NoteScheduler>();
    CountingSink sink;
    const int waiting = static_cast<int> (state.range (0));
    s->setBlock (0, 1, &sink);

    for (int i = 0; i < waiting / 26; ++i)
        queueChord (*s, 1000000000, i % 128, 13, true, 1, 10);

    const int slot = queueChord (*s, 0, 127, 1, false, 0, 0);
    int64_t t = 0;

    for (auto _ : state)
    {
        s->slots[slot].notes[0].state = SlotNote::scheduled;
        ScheduledEvent e;
        e.time = t;
        e.slot = static_cast<uint16_t> (slot);
        e.generation = s->slots[slot].generation;
        e.isOn = 1;
        s->pushEvent (e);
        s->setBlock (t, 1, &sink);
        s->processDueEvents (t);
        s->slots[slot].notes[0].state = SlotNote::ended;
        ++t;
    }

    benchmark::DoNotOptimize (sink.checksum);
}
BENCHMARK (BM_PushAndProcess)->Arg (0)->Arg (1024)->Arg (6500);

// A full queue and slot table: each chord steals the oldest and compacts the queue.
static void BM_StealWithCompaction (benchmark::State& state)
{
    auto s = std::make_unique<NoteScheduler>();
    CountingSink sink;
    s->setBlock (0, 256, &sink);
    int64_t t = 0;

    for (; t < NoteScheduler::numSlots; ++t)
        queueChord (*s, t, static_cast<int> (t % 128), 13, true, 1, 100);

    for (auto _ : state)
    {
        queueChord (*s, t, static_cast<int> (t % 128), 13, true, 1,
                    100); // nothing is processed, so the queue stays full
        ++t;
    }

    state.counters["queued"] = s->eventCount;
}
BENCHMARK (BM_StealWithCompaction);

// Stopping 256 sounding chords of 13 notes.
static void BM_AllNotesOff (benchmark::State& state)
{
    auto s = std::make_unique<NoteScheduler>();
    CountingSink sink;

    for (auto _ : state)
    {
        state.PauseTiming();
        s->setBlock (0, 256, &sink);
        for (int i = 0; i < NoteScheduler::numSlots; ++i)
        {
            queueChord (*s, 0, i % 128, 13, false, 0, 0);
            s->processDueEvents (0);
        }
        state.ResumeTiming();

        s->allNotesOff (true, 1);
    }

    benchmark::DoNotOptimize (sink.checksum);
}
BENCHMARK (BM_AllNotesOff);
