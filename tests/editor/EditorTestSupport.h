#pragma once

// An open window's content on a real processor, ticked by hand: the shared drawing caches' user (as
// the editor holds one), a processor the test can feed blocks, and the clock and pointer the tick reads.

#include "ManualTickSources.h"
#include "MarivelContent.h"
#include "ProcessorHarness.h"
#include "look/DrawingHelpers.h"

#include <map>
#include <memory>

struct OpenWindow
{
    explicit OpenWindow (ProcessorHarness& harnessToUse) : harness (harnessToUse) { open(); }

    void open()
    {
        content = std::make_unique<MarivelContent> (harness.processor);
        content->setTickSources (sources);
    }

    // One 16 ms tick; returns whether the interface is busy.
    bool tick()
    {
        sources.now += 0.016;
        return content->update();
    }

    // Lets the sea's own animations (its glow fading in, bubbles rising) come to rest on the window's
    // clock, so the window can go idle. Gives up after three seconds of that clock.
    void settleViews()
    {
        for (int i = 0; i < 190 && content->getSea().tick(); ++i)
            sources.now += 0.016;
    }

    // Ticks until the next tick would not repaint everything, so the tick after it is a partial one.
    void tickPastFullRepaint()
    {
        const auto before = content->getFullRepaintCount();
        while (content->getFullRepaintCount() == before)
            tick();
    }

    ProcessorHarness& harness;
    SharedPaintCacheUser cacheUser;
    ManualTickSources sources;
    std::unique_ptr<MarivelContent> content;
};

inline juce::RangedAudioParameter& parameterOf (MarivelAudioProcessor& processor, const char* id)
{
    return *processor.getParameterState().getParameter (id);
}

inline juce::String choiceNameOf (MarivelAudioProcessor& processor, const char* id)
{
    return dynamic_cast<juce::AudioParameterChoice&> (parameterOf (processor, id)).getCurrentChoiceName();
}

// Counts host gestures begun and ended, per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    juce::AudioProcessor& processor;
    std::map<int, int> begun, ended;
};
