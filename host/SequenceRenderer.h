#pragma once

#include "HostSession.h"

#include <vector>

// A transport change taking effect from the first block that starts at or after atSample.
struct TransportChange
{
    juce::int64 atSample = 0;
    TransportState transport;
};

// Bypass switched on or off from the first block that starts at or after atSample.
struct BypassChange
{
    juce::int64 atSample = 0;
    bool bypassed = false;
};

struct RenderOptions
{
    double sampleRate = 48000.0;
    std::vector<int> blockSizes { 512 }; // taken in turn and repeated; 0 makes a zero-length block
    juce::AudioChannelSet outputLayout = juce::AudioChannelSet::stereo();
    TransportState transport; // at the start of the run
    std::vector<TransportChange> transportChanges;
    std::vector<BypassChange> bypassChanges;
    juce::int64 lengthSamples = -1; // -1: up to the last input event plus tailSamples
    juce::int64 tailSamples = 24000;
};

// Output on the run's own timeline: sample 0 is where the run started, as for the input.
struct RenderResult
{
    juce::Result status = juce::Result::ok(); // fails when the plug-in could not be prepared
    std::vector<TimedMidiMessage> midi;
    juce::AudioBuffer<float> audio;
    juce::int64 numSamples = 0;
    int numBlocks = 0;
};

// Plays input (timestamps in samples from the run's start) through the session block by block.
// An event at sample p goes to the first block that holds it: a block of n > 0 samples holds
// [start, start + n), a zero-length block holds its start. The session is prepared for the
// options' rate, largest block and layout when it is not already.
RenderResult renderSequence (HostSession& session, const juce::MidiMessageSequence& input,
                             const RenderOptions& options);

// The same sequence with its timestamps turned from seconds into samples at the given rate.
juce::MidiMessageSequence secondsToSamples (const juce::MidiMessageSequence& inSeconds, double sampleRate);
