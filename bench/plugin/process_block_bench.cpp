#include "PluginProcessor.h"
#include "PresetStore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A processor at 48 kHz, preview off, playing 8-voice chords over most of the keyboard.
void prepareForChords (MarivelAudioProcessor& processor, int maxBlock)
{
    processor.prepareToPlay (48000.0, maxBlock);
    processor.setRandomSeed (99);
    auto& params = processor.getParameterState();
    setParameterById (params, "chordType", 9);
    setParameterById (params, "maxVoices", 8);
    setParameterById (params, "lowNote", 24);
    setParameterById (params, "highNote", 108);
}
} // namespace

// One block of 512 samples at 48 kHz, preview off: 16 new notes per block (and the previous 16
// released), 8-voice chords, strum and humanise on.
static void BM_ProcessBlockDense (benchmark::State& state)
{
    MarivelAudioProcessor processor;
    prepareForChords (processor, 512);
    auto& params = processor.getParameterState();
    setParameterById (params, "strum", 3);
    setParameterById (params, "humanTime", 4);
    setParameterById (params, "humanVel", 8);

    constexpr int blocks = 64;
    std::vector<juce::MidiBuffer> inputs (blocks);
    for (int b = 0; b < blocks; ++b)
    {
        inputs[(size_t) b].ensureSize (MarivelAudioProcessor::outputMidiReserveBytes);
    }
    auto fill = [] (juce::MidiBuffer& midi, int b) {
        midi.clear();
        for (int k = 0; k < 16; ++k)
        {
            const int previous = 36 + ((b + blocks - 1) % blocks * 16 + k) % 48;
            midi.addEvent (juce::MidiMessage::noteOff (1 + k, previous), k * 30);
            midi.addEvent (juce::MidiMessage::noteOn (1 + k, 36 + (b * 16 + k) % 48, (juce::uint8) 100), k * 30 + 1);
        }
    };
    juce::AudioBuffer<float> audio (2, 512);
    int b = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fill (inputs[(size_t) b], b);
        state.ResumeTiming();
        processor.processBlock (audio, inputs[(size_t) b]);
        benchmark::DoNotOptimize (inputs[(size_t) b].getNumEvents());
        b = (b + 1) % blocks;
    }
}
BENCHMARK (BM_ProcessBlockDense)->Unit (benchmark::kMicrosecond);

// One 8,192-sample block at 48 kHz, preview off, far past what a host receives of a block: 1,000 keys
// pressed and released (2,000 input events), 8-voice chords. Most chords give way to the note-offs
// owed, so this measures what the audio thread spends on a block that overloads its output.
static void BM_ProcessBlockOverloaded (benchmark::State& state)
{
    MarivelAudioProcessor processor;
    prepareForChords (processor, 8192);

    juce::MidiBuffer midi;
    midi.ensureSize (MarivelAudioProcessor::outputMidiReserveBytes);
    juce::AudioBuffer<float> audio (2, 8192);
    for (auto _ : state)
    {
        state.PauseTiming();
        midi.clear();
        for (int i = 0; i < 1000; ++i)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 30 + i / 16, (juce::uint8) 100), i * 8);
            midi.addEvent (juce::MidiMessage::noteOff (1 + i % 16, 30 + i / 16), i * 8 + 4);
        }
        state.ResumeTiming();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
}
BENCHMARK (BM_ProcessBlockOverloaded)->Unit (benchmark::kMicrosecond);
