#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/Palette.h"

// The window's one push button: a pill with its text, lit while the owner marks it active.
// Owners use the framework's Button interface for the rest (onClick, setButtonText, setTooltip, setEnabled).
class PillButton : public juce::Button
{
public:
    explicit PillButton (const juce::String& buttonText);

    // Set by the owner, who repaints: drawn lit whatever the mouse does.
    bool active = false;
    juce::Colour colour = Palette::accent;
    float fontSize = 9.0f;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillButton)
};
