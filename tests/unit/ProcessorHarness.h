#pragma once

// Drives the processor directly, block by block, with a play head the test controls.

#include "PluginProcessor.h"
#include "PresetStore.h"

#include <vector>

// The MIDI buffer a host hands the processor is only as large as the host made it: JUCE 7.0.5's VST3
// wrapper reserves it with MidiBuffer::ensureSize (2048) when it prepares the plug-in and passes that
// same buffer to every block. Tests that check the audio thread's allocations use this capacity.
inline constexpr int vst3WrapperMidiBytes = 2048;

struct TestPlayHead : juce::AudioPlayHead
{
    double bpm = 120.0;
    bool playing = false;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

struct OutEvent
{
    int64_t time; // absolute sample time
    int offset;   // offset in its block
    std::vector<uint8_t> bytes;

    int type() const { return bytes.empty() ? 0 : bytes[0] & 0xf0; }
    int channel() const { return bytes.empty() ? 0 : (bytes[0] & 0x0f) + 1; }
    bool isNoteOn() const { return bytes.size() >= 3 && type() == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const { return bytes.size() >= 3 && (type() == 0x80 || (type() == 0x90 && bytes[2] == 0)); }
    bool isController (int number) const { return bytes.size() >= 3 && type() == 0xb0 && bytes[1] == number; }
};

// The events of one block's MIDI buffer; `clock` is the block's start time.
inline std::vector<OutEvent> toEvents (const juce::MidiBuffer& midi, int64_t clock = 0)
{
    std::vector<OutEvent> out;
    for (const auto event : midi)
        out.push_back ({ clock + event.samplePosition, event.samplePosition,
                         std::vector<uint8_t> (event.data, event.data + event.numBytes) });
    return out;
}

class ProcessorHarness
{
public:
    explicit ProcessorHarness (double rate = 48000.0, int maxBlock = 4096)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, maxBlock);
        processor.setRandomSeed (12345);
        input.ensureSize (vst3WrapperMidiBytes);
        audio.setSize (2, maxBlock);
    }

    void set (const char* id, float value) { setParameterById (processor.getParameterState(), id, value); }

    // Adds an input message at an offset of the next block.
    void add (const juce::MidiMessage& message, int offset) { input.addEvent (message, offset); }
    void noteOn (int channel, int note, int velocity, int offset = 0)
    {
        add (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), offset);
    }
    void noteOff (int channel, int note, int offset = 0) { add (juce::MidiMessage::noteOff (channel, note), offset); }

    // Runs one block with the queued input; returns what came out.
    std::vector<OutEvent> run (int numSamples, bool bypassed = false)
    {
        audio.setSize (audio.getNumChannels(), numSamples, false, false, true);
        if (bypassed)
            processor.processBlockBypassed (audio, input);
        else
            processor.processBlock (audio, input);
        auto out = toEvents (input, clock);
        input.clear();
        clock += numSamples;
        return out;
    }

    std::vector<OutEvent> runSamples (int64_t total, int blockSize, bool bypassed = false)
    {
        std::vector<OutEvent> all;
        while (total > 0)
        {
            const int n = (int) std::min<int64_t> (total, blockSize);
            for (auto& e : run (n, bypassed))
                all.push_back (std::move (e));
            total -= n;
        }
        return all;
    }

    MarivelAudioProcessor processor;
    TestPlayHead playHead;
    juce::MidiBuffer input;
    juce::AudioBuffer<float> audio { 2, 512 };
    int64_t clock = 0;
};

inline std::vector<int> notesOn (const std::vector<OutEvent>& events)
{
    std::vector<int> notes;
    for (const auto& e : events)
        if (e.isNoteOn())
            notes.push_back (e.bytes[1]);
    return notes;
}

inline int countIf (const std::vector<OutEvent>& events, bool (OutEvent::*test)() const)
{
    int n = 0;
    for (const auto& e : events)
        n += (e.*test)() ? 1 : 0;
    return n;
}
