#include "NoteScheduler.h"
#include "NoteSchedulerProbe.h"

#include <benchmark/benchmark.h>

#include <memory>

using marivel::ChordResult;
using marivel::MidiSink;
using marivel::NoteScheduler;
using marivel::NoteSchedulerProbe;
using marivel::PlayedChord;
using marivel::PlayTiming;
using marivel::SlotNote;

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

// Key `key` of channel 1 plays a chord of `noteCount` notes at t (all 13 take a bass note), strummed
// upwards, with fixed lengths or held. Returns the chord's slot.
int playChord (NoteScheduler& s, int64_t t, int key, int noteCount, bool fixed, int64_t strum, int64_t length)
{
    ChordResult chord;
    for (int j = 0; j < noteCount; ++j)
    {
        const int note = 40 + (key + j * 4) % 60;
        if (j == 0 && noteCount == NoteScheduler::maxSlotNotes)
            chord.bassNote = note;
        else
            chord.notes[chord.count++] = note;
    }

    PlayTiming timing;
    timing.strumSamples = static_cast<double> (strum);
    timing.fixedDuration = fixed;
    timing.durationSamples = static_cast<double> (length);
    int32_t listed[PlayedChord::maxNotes];
    s.playChord (t, 1, key, 100, chord, timing, listed);
    return NoteSchedulerProbe (s).keyToSlot[0][key];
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
        playChord (*s, clock, key, 6, true, 40, 2000);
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
        playChord (*s, 1000000000, i % 128, 13, true, 1, 10);

    const int slot = playChord (*s, 0, 127, 1, false, 0, 0);
    NoteSchedulerProbe probe (*s);
    int64_t t = 0;

    for (auto _ : state)
    {
        probe.slots[slot].notes[0].state = SlotNote::scheduled;
        probe.pushEvent (probe.eventFor (slot, 0, t, true));
        s->setBlock (t, 1, &sink);
        s->processDueEvents (t);
        probe.slots[slot].notes[0].state = SlotNote::ended;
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
        playChord (*s, t, static_cast<int> (t % 128), 13, true, 1, 100);

    for (auto _ : state)
    {
        playChord (*s, t, static_cast<int> (t % 128), 13, true, 1,
                   100); // nothing is processed, so the queue stays full
        ++t;
    }

    state.counters["queued"] = NoteSchedulerProbe (*s).eventCount;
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
            playChord (*s, 0, i % 128, 13, false, 0, 0);
            s->processDueEvents (0);
        }
        state.ResumeTiming();

        s->allNotesOff (true, 1);
    }

    benchmark::DoNotOptimize (sink.checksum);
}
BENCHMARK (BM_AllNotesOff);
