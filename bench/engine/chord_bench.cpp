#include "ChordBuilder.h"
#include "ChordNaming.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

using marivel::buildChord;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::LearnedShape;
using marivel::makeChordLabel;
using marivel::PadSet;
using marivel::Voicing;

namespace
{
// Builds and voices chords for a round of played notes, "Auto" inversion against a previous chord.
void buildChordsAgainst (benchmark::State& state, const ChordSettings& settings,
                         std::initializer_list<int> previousNotes)
{
    const PadSet pads;
    const LearnedShape learned;
    Voicing previous;
    for (int n : previousNotes)
        previous.notes[previous.count++] = n;

    const int notes[] = { 62, 65, 67, 60, 64, 69, 71, 57 };
    int i = 0;
    for (auto _ : state)
    {
        ChordResult result;
        const bool plays = buildChord (settings, pads, learned, notes[i], previous, result);
        benchmark::DoNotOptimize (plays);
        benchmark::DoNotOptimize (result);
        i = (i + 1) & 7;
    }
}

// The note-on path's work for one note: scale mode, a seventh chord, "Auto" inversion against the last chord.
void BM_BuildChordAutoInversion (benchmark::State& state)
{
    ChordSettings settings; // A natural minor, "7", "Auto", range 45..88
    settings.mode = 0;
    settings.inversion = 4;
    settings.bass = 1;
    buildChordsAgainst (state, settings, { 57, 60, 64, 67 });
}
BENCHMARK (BM_BuildChordAutoInversion);

// The dense case of the block benchmark: "13" chords, eight voices, "Auto" against a seven-note chord.
void BM_BuildChordAutoThirteenEightVoices (benchmark::State& state)
{
    ChordSettings settings;
    settings.mode = 0;
    settings.chordType = 9;
    settings.maxVoices = 8;
    settings.lowNote = 24;
    settings.highNote = 108;
    settings.inversion = 4;
    buildChordsAgainst (state, settings, { 45, 48, 52, 55, 59, 62, 66 });
}
BENCHMARK (BM_BuildChordAutoThirteenEightVoices);

void BM_MakeChordLabel (benchmark::State& state)
{
    const int notes[] = { 45, 57, 60, 64, 67, 71 };
    for (auto _ : state)
    {
        auto label = makeChordLabel (notes, 6, 45, 9, 9, 1, 9, false);
        benchmark::DoNotOptimize (label);
    }
}
BENCHMARK (BM_MakeChordLabel);
} // namespace
