#pragma once

#include "HostSession.h"
#include "SequenceRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Loads the built plug-in once per test suite through the project's host. Every test starts from
// the plug-in's initial state with nothing sounding, at 48 kHz, stereo, transport playing at 120 BPM.
class HostFixture : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static HostSession& host() { return *session; }
    static juce::File pluginBundle();

    // Sets a parameter by string id, in its own units; the test fails when the host refuses.
    static void set (const juce::String& id, const juce::String& value);

    // Plays events (timestamps in samples) and returns the plug-in's output on the same timeline.
    static RenderResult play (const std::vector<juce::MidiMessage>& events,
                              const RenderOptions& options = defaultOptions());
    static RenderOptions defaultOptions();

    static constexpr double sampleRate = 48000.0;

private:
    static std::unique_ptr<HostSession> session;
    static juce::MemoryBlock initialState;
    static juce::String loadError;
};

// Building blocks for the tests.
juce::MidiMessage at (juce::int64 sample, juce::MidiMessage message);

// The output's note-ons, note-offs, or every message matching a predicate.
std::vector<TimedMidiMessage> noteOns (const std::vector<TimedMidiMessage>& midi);
std::vector<TimedMidiMessage> noteOffs (const std::vector<TimedMidiMessage>& midi);
std::vector<TimedMidiMessage> controllers (const std::vector<TimedMidiMessage>& midi);

// Sorted distinct note numbers of some messages.
std::vector<int> notesOf (const std::vector<TimedMidiMessage>& midi);

// A comparable form of an output: (time, raw bytes) per message, in output order.
std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> timeline (const std::vector<TimedMidiMessage>& midi);

// Readable dump for failure messages.
std::string describe (const std::vector<TimedMidiMessage>& midi);
