// A host may hand a parameter a value that is not a number (the framework passes it straight through),
// and a parameter's value slot can hold an infinity: the open window ticks and paints as if every such
// parameter were at its default, and its message loop comes to rest.

#include "PluginEditor.h"
#include "OutOfRangeHostValue.h"
#include "PanelTestSupport.h"
#include "ProcessorHarness.h"
#include "RecordingWindow.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using marivel::numParameters;
using marivel::parameterIds;

namespace
{
// A window on a processor that has played one chord, so the circle of fifths suggests next chords.
struct PlayedWindow
{
    PlayedWindow()
    {
        harness.noteOn (1, 57, 100);
        harness.run (512);
        editor.reset (dynamic_cast<MarivelAudioProcessorEditor*> (harness.processor.createEditor()));
    }

    // One interface tick and one paint of the whole window.
    void tickAndPaint()
    {
        editor->getContent().update();
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    ProcessorHarness harness;
    std::unique_ptr<MarivelAudioProcessorEditor> editor;
};

// Every parameter to this value, as a host hands it (float parameters keep a not-a-number that way)
// and straight into the value slot the views read.
void setEveryParameter (MarivelAudioProcessor& processor, float value)
{
    auto& state = processor.getParameterState();

    for (int index = 0; index < numParameters; ++index)
        state.getParameter (parameterIds[index])->setValueNotifyingHost (value);

    for (int index = 0; index < numParameters; ++index)
        state.getRawParameterValue (parameterIds[index])->store (value);
}

// Every parameter to this value the way the framework's VST3 wrapper passes on a host's value, a
// typed text the host had read, or a point of automation: straight to the parameter and its listeners.
void setEveryParameterAsAHostWould (MarivelAudioProcessor& processor, float value)
{
    auto& state = processor.getParameterState();
    for (int index = 0; index < numParameters; ++index)
        state.getParameter (parameterIds[index])->setValueNotifyingHost (value);
}

void collectSliders (juce::Component& component, juce::Array<juce::Slider*>& sliders)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        sliders.add (slider);
    for (auto* child : component.getChildren())
        collectSliders (*child, sliders);
}

// A host's window between two of its calls: the message loop runs for a while (the editor ticks), then
// must come to rest with nothing left to deliver. A slider handed a not-a-number chases it without end
// (the value never equals itself), one message after another, so the loop never rests; the count
// bounds that, and the watchdog a loop that hangs outright.
bool messageLoopComesToRest()
{
    const Watchdog watchdog ("running the message loop", std::chrono::seconds (20));
    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    for (int delivered = 0; delivered < 20000; ++delivered)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return true;
    return false;
}

// The editor in a top-level window, as a host shows it.
struct OpenWindow
{
    explicit OpenWindow (MarivelAudioProcessor& processor)
        : editor (dynamic_cast<MarivelAudioProcessorEditor*> (processor.createEditor())),
          window (std::make_unique<RecordingWindow> (*editor))
    {
    }

    ~OpenWindow() { window.reset(); }

    std::unique_ptr<MarivelAudioProcessorEditor> editor;
    std::unique_ptr<RecordingWindow> window;
};

// Every slider of the window shows a number, every parameter holds one, and every float or on/off
// parameter the number a host's value of `bad` stands for: its default for a not-a-number, a range end
// for an infinity.
void expectNumbersEverywhere (MarivelAudioProcessor& processor, OpenWindow& open, float bad)
{
    juce::Array<juce::Slider*> sliders;
    collectSliders (*open.editor, sliders);
    ASSERT_FALSE (sliders.isEmpty());
    for (auto* slider : sliders)
        EXPECT_TRUE (std::isfinite (slider->getValue())) << slider->getValue();

    auto& state = processor.getParameterState();
    for (int index = 0; index < numParameters; ++index)
    {
        auto* parameter = state.getParameter (parameterIds[index]);
        const float value = state.getRawParameterValue (parameterIds[index])->load();
        EXPECT_TRUE (std::isfinite (value)) << parameterIds[index];
        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr
            && dynamic_cast<juce::AudioParameterBool*> (parameter) == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        const float expected =
            std::isnan (bad) ? defaultInOwnUnits (*parameter) : (bad > 0.0f ? range.end : range.start);
        EXPECT_EQ (value, expected) << parameterIds[index];
    }
}

const float nonFiniteValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() };
} // namespace

TEST (NonFiniteParametersInTheWindow, OneTickAndOnePaintShowTheDefaults)
{
    PlayedWindow reference;
    reference.tickAndPaint();
    const auto& expected = reference.editor->getContent().getWhirlpool();
    ASSERT_GE (expected.getCurrentDegree(), 0);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        PlayedWindow window;
        expectOnlyOutOfRangeComplaints ([&] {
            setEveryParameter (window.harness.processor, bad); // the controls follow at once on this thread
            window.tickAndPaint();
        });

        const auto& whirlpool = window.editor->getContent().getWhirlpool();
        EXPECT_EQ (whirlpool.getCurrentDegree(), expected.getCurrentDegree());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (whirlpool.getSuggestion (i), expected.getSuggestion (i)) << i;
    }
}

TEST (NonFiniteParametersInTheWindow, AHostsValueWhileTheWindowIsOpenLetsTheLoopRest)
{
    for (const float bad : nonFiniteValues)
    {
        SCOPED_TRACE (bad);
        ProcessorHarness harness;
        OpenWindow open (harness.processor);
        expectOnlyOutOfRangeComplaints ([&] { setEveryParameterAsAHostWould (harness.processor, bad); });
        EXPECT_TRUE (messageLoopComesToRest());
        expectNumbersEverywhere (harness.processor, open, bad);
    }
}

TEST (NonFiniteParametersInTheWindow, AWindowOpenedOnAHostsValueLetsTheLoopRest)
{
    for (const float bad : nonFiniteValues)
    {
        SCOPED_TRACE (bad);
        ProcessorHarness harness;
        std::unique_ptr<OpenWindow> open;
        expectOnlyOutOfRangeComplaints ([&] {
            setEveryParameterAsAHostWould (harness.processor, bad);
            // An on/off switch keeps the host's value as its own, which its button reads when attached.
            open = std::make_unique<OpenWindow> (harness.processor);
        });
        EXPECT_TRUE (messageLoopComesToRest());
        expectNumbersEverywhere (harness.processor, *open, bad);
    }
}
