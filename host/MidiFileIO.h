#pragma once

#include "HostTypes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// A standard MIDI file flattened into one sequence of playable events (meta events left out).
struct MidiFileContents
{
    juce::MidiMessageSequence events; // timestamps in seconds
    double tempoBpm = 120.0;          // the file's first tempo, 120 when it has none
    bool hasTempo = false;
    int numTracks = 0;
};

// Reads a standard MIDI file. With forcedBpm > 0 the file's tempo map is ignored and its beats are
// placed at that tempo, as a DAW places a clip in its project; otherwise the file's tempo map
// decides the times.
juce::Result readMidiFile (const juce::File& file, double forcedBpm, MidiFileContents& contents);

// Writes messages (sample positions at sampleRate) as a format 1 file of one track, 960 ticks per
// quarter note, at the given tempo.
juce::Result writeMidiFile (const juce::File& file, const std::vector<TimedMidiMessage>& messages, double sampleRate,
                            double bpm);

// Writes audio as a 24-bit WAV file.
juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
