#pragma once

#include "HostTypes.h"

#include <vector>

// The output notes that one played moment produced: every note-on from that input note-on (or
// group of simultaneous ones) up to the next.
struct ChordLine
{
    juce::int64 samplePosition = 0; // of the input note-on
    std::vector<int> inputNotes;    // ascending
    std::vector<int> outputNotes;   // ascending, each once
};

// input: timestamps in samples; output on the same timeline.
std::vector<ChordLine> summariseChords (const juce::MidiMessageSequence& input,
                                        const std::vector<TimedMidiMessage>& output);

// Note name with sharps and middle C (60) as C3.
juce::String noteName (int note);
juce::String noteNames (const std::vector<int>& notes);
