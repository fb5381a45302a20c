/*
 * Builds a rotary slider under a small caption and binds it to a parameter. The slider turns
 * through a 270-degree arc, 1.25π to 2.75π, stops at its ends, and shows its value in a box below.
 * The look reads the bipolar flag from the slider's properties. Layout gives the caption the top
 * 12 pixels and the slider the rest, with the value box widened to the whole width.
 */
#include "controls/Knob.h"

#include "controls/ControlCaption.h"
#include "look/LiquidLook.h"

namespace
{
constexpr float captionFontHeight = 8.8f;
constexpr float captionKerning = 0.12f;
constexpr int captionHeight = 12;
constexpr int valueBoxWidth = 70;
constexpr int valueBoxHeight = 14;
// The mouse must travel 200 pixels of drag to cross the whole range.
constexpr int dragSensitivity = 200;
constexpr float arcStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float arcEnd = 2.75f * juce::MathConstants<float>::pi;
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& captionText,
            bool bipolar)
{
    setUpControlCaption (caption, captionText, captionFontHeight, captionKerning);
    addAndMakeVisible (caption);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRotaryParameters (arcStart, arcEnd, true);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
    slider.setMouseDragSensitivity (dragSensitivity);
    slider.getProperties().set (LiquidLook::bipolarProperty, bipolar);
    addAndMakeVisible (slider);

    if (auto* parameter = state.getParameter (parameterId))
    {
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);

        // Double-click (or Alt-click) returns to the default, in the parameter's own units and snapped.
        const auto defaultValue = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()));
        // The default is clamped to 0..1 before conversion, so it always lands within the
        // parameter's range.
        slider.setDoubleClickReturnValue (true, (double) defaultValue);
    }
}

void Knob::resized()
{
    const int width = getWidth();
    const int height = juce::jmax (0, getHeight());
    const int captionSpace = juce::jmin (captionHeight, height);

    caption.setBounds (0, 0, width, captionSpace);
    // Set again on every resize, so the value box spans the knob's full width rather than the 70
    // pixels set at construction.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, width, valueBoxHeight);
    // With height 100: caption 12 and slider 88, 14 of which go to the value box.
    slider.setBounds (0, captionSpace, width, height - captionSpace);
}
