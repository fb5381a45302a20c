#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rounded text buttons of the dialogs: the primary one (save, close) lit in the accent colour.
// An area with no room draws nothing.
void drawDialogButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool primary,
                       bool hovered, float fontHeight);
