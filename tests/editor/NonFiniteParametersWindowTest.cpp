// A host may hand a parameter a value that is not a number (the framework passes it straight through),
// and a parameter's value slot can hold an infinity: the open window ticks and paints as if every such
// parameter were at its default.

#include "PluginEditor.h"
#include "OutOfRangeHostValue.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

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
