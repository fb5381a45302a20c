// Committing a learned chord changes two parameters; whoever listens to them (the window's controls,
// the host) may read the plug-in's state from another thread, e.g. a host saving its project when told
// a parameter changed. The commit must not hold the state lock while they run.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace
{
// On each value change, asks another thread to read the state as a host saves it, and waits a bounded
// time. The state lock is recursive, so trying it on the listener's own thread would always succeed:
// only another thread shows whether the commit still holds it. The readers are kept, not waited for
// here, so a reader that is still blocked cannot hang the commit.
struct StateReadOnChange : juce::AudioProcessorParameter::Listener
{
    explicit StateReadOnChange (MarivelAudioProcessor& p) : processor (p) {}

    void parameterValueChanged (int, float) override
    {
        readers.push_back (std::async (std::launch::async, [this] {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return processor.getCurrentLearned().count;
        }));
        const bool done = readers.back().wait_for (std::chrono::seconds (5)) == std::future_status::ready;
        readerFinished.push_back (done);
        learnedCountSeen.push_back (done ? readers.back().get() : -1);
    }

    void parameterGestureChanged (int, bool) override {}

    MarivelAudioProcessor& processor;
    std::vector<std::future<int>> readers;
    std::vector<bool> readerFinished;
    std::vector<int> learnedCountSeen;
};

juce::RangedAudioParameter& parameterOf (MarivelAudioProcessor& processor, const char* id)
{
    return *processor.getParameterState().getParameter (id);
}
} // namespace

TEST (LearnedChordCommit, ParameterListenersCanReadTheStateFromAnotherThread)
{
    ProcessorHarness h;
    h.processor.requestLearnToggle();
    h.noteOn (1, 60, 100);
    h.noteOn (1, 64, 100);
    h.noteOn (1, 67, 100);
    h.run (64);
    h.noteOff (1, 60);
    h.noteOff (1, 64);
    h.noteOff (1, 67);
    h.run (64);
    ASSERT_FALSE (h.processor.isLearning());

    StateReadOnChange listener (h.processor);
    auto& mode = parameterOf (h.processor, "mode");
    auto& fixedShape = parameterOf (h.processor, "fixedShape");
    mode.addListener (&listener);
    fixedShape.addListener (&listener);
    h.processor.commitLearnedChord();
    mode.removeListener (&listener);
    fixedShape.removeListener (&listener);

    EXPECT_EQ (listener.readerFinished, (std::vector<bool> { true, true }));
    // The learned shape is already in place when the parameters announce it.
    EXPECT_EQ (listener.learnedCountSeen, (std::vector<int> { 3, 3 }));
    EXPECT_EQ (fixedShape.getCurrentValueAsText(), "Appris");
    EXPECT_EQ (mode.getCurrentValueAsText(), "Accord fixe");
}
