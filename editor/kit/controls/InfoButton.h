#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small circular "i" button that opens the about panel; the owner sets onClick.
class InfoButton : public juce::Button
{
public:
    InfoButton();

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoButton)
};
