#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What the host reports about a loaded plug-in.
struct PluginIdentity
{
    juce::String name;
    juce::String vendor;
    juce::String version;
    juce::String category;         // as the plug-in lists it, e.g. "Instrument|Tools"
    juce::String formatName;       // "VST3"
    juce::String fileOrIdentifier; // the bundle path
    bool isInstrument = false;
    bool acceptsMidi = false;
    bool producesMidi = false;
    double tailSeconds = 0.0;
};

struct BusInfo
{
    bool isInput = false;
    int index = 0;
    juce::String name;
    int numChannels = 0;     // in the current layout
    juce::String layoutName; // e.g. "Stereo"
    bool enabled = false;
};

// One of the plug-in's own parameters, as the host sees it. Through VST3 the id is a number: for a
// JUCE plug-in it is the string id's hashCode() & 0x7fffffff.
struct ParameterInfo
{
    int index = 0;     // position among the plug-in's own parameters (host order)
    int hostIndex = 0; // position in the hosted instance's full parameter list
    juce::String id;   // the hosted parameter's id, as text
    juce::String name;
    juce::String label;      // unit label, often empty
    int numSteps = 0;        // the framework's default (0x7fffffff) for continuous parameters
    bool isDiscrete = false; // choice and bool parameters; int and float look continuous
    bool isBoolean = false;
    juce::String minText; // the text at normalised 0 and 1: the range as the plug-in shows it
    juce::String maxText;
    float defaultNormalised = 0.0f;
    juce::String defaultText;
    float currentNormalised = 0.0f;
    juce::String currentText;
};

// The host's transport as the plug-in sees it through its play head.
struct TransportState
{
    bool hasPlayHead = true; // false: the plug-in gets no play head at all
    bool playing = true;
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
};

// An output MIDI message at its sample position on a run's timeline (see renderSequence).
struct TimedMidiMessage
{
    juce::int64 samplePosition = 0;
    juce::MidiMessage message;
    int blockIndex = 0; // which block of the run produced it
};
