#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small upper-cased caption above a knob or a choice box. Clicks pass through it to the control.
void setUpControlCaption (juce::Label& label, const juce::String& caption, float fontHeight, float kerning);
