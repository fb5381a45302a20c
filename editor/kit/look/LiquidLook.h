#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look: the framework's dark scheme recoloured with the palette, and the window's own
// rotary knob (a slim arc with a glowing value arc around a dark body filled with liquid up to the
// value), combo box, popup menu background and tooltip. Set on the content, inherited by every child;
// the editor also sets it on its tooltip window, which is not a child of the content.
class LiquidLook : public juce::LookAndFeel_V4
{
public:
    LiquidLook();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Slider property that makes the value arc start from the middle of the travel.
    static const juce::Identifier bipolarProperty;

    // Combo box property that its owner keeps true while the pointer is over the box or its text.
    static const juce::Identifier pointerOverProperty;

    // Largest square a knob is drawn in, whatever its cell.
    static constexpr float maxKnobSize = 46.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiquidLook)
};
