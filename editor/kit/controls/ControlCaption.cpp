/*
 * Styles a label as a control caption: upper-cased text, a cached bold font with the given
 * kerning, dim colour, centred, and transparent to clicks.
 */
#include "controls/ControlCaption.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

void setUpControlCaption (juce::Label& label, const juce::String& caption, float fontHeight, float kerning)
{
    label.setText (toUpperFrench (caption), juce::dontSendNotification);
    label.setFont (getCachedFont (fontHeight, juce::Font::bold, kerning));
    label.setColour (juce::Label::textColourId, Palette::textDim);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
}
