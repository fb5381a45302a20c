/*
 * Times the preview synth rendering 512-sample stereo blocks at 48 kHz with sixteen voices held,
 * first alone and then with note-on events spread through each block. Both benchmarks prepare one
 * synth, start the voices through handleMidi, then render repeatedly into the same two buffers.
 */
#include "PreviewSynth.h"

#include <benchmark/benchmark.h>

#include <vector>

using marivel::PreviewSynth;

namespace
{
constexpr int blockSize = 512;

// Sixteen voices held at sustain, so every block renders all of them.
void startSixteenVoices (PreviewSynth& synth)
{
    for (int i = 0; i < PreviewSynth::numVoices; ++i)
    {
        // A note-on on channel 1 at velocity 100, with pitches stepping by four from 36.
        const uint8_t on[] = { 0x90, static_cast<uint8_t> (36 + i * 4), 100 };
        synth.handleMidi (on, 3);
    }
}

void BM_PreviewSynth16Voices512Stereo48k (benchmark::State& state)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    startSixteenVoices (synth);
    std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);

    for (auto _ : state)
    {
        synth.render (left.data(), right.data(), blockSize, nullptr, 0, -12.0f);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    // Items are samples per channel, so the rate reads as samples rendered a second.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_PreviewSynth16Voices512Stereo48k);

// The same load with a note event every 32 samples, the block split at each.
void BM_PreviewSynth16VoicesWithEvents (benchmark::State& state)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    startSixteenVoices (synth);
    std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);

    std::vector<uint8_t> bytes;
    std::vector<PreviewSynth::Event> events;
    for (int i = 0; i < blockSize / 32; ++i)
    {
        // With sixteen events, i % 16 is i, so the events strike the same pitches the held voices
        // sound.
        const uint8_t note = static_cast<uint8_t> (36 + (i % 16) * 4);
        bytes.insert (bytes.end(), { 0x90, note, 90 });
    }
    // The events point into bytes only after every insert is done, since an insert can reallocate
    // and move the data.
    for (int i = 0; i < blockSize / 32; ++i)
        events.push_back ({ i * 32, bytes.data() + i * 3, 3 });

    for (auto _ : state)
    {
        synth.render (left.data(), right.data(), blockSize, events.data(), static_cast<int> (events.size()), -12.0f);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_PreviewSynth16VoicesWithEvents);
} // namespace
