/*
 * Draws one pill-shaped dialog button: a fill that brightens on hover (accent for the primary
 * button, faint white otherwise), an outline, and bold centred white text.
 */
#include "panels/DialogButton.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

void drawDialogButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool primary,
                       bool hovered, float fontHeight)
{
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    // A half-pixel inset puts the 1-pixel outline on pixel centres. The corner radius of half the
    // height gives round ends: a 26-pixel button becomes 25 high, with corners of 12.5.
    const auto r = area.toFloat().reduced (0.5f);
    const float corner = r.getHeight() * 0.5f;
    if (primary)
        g.setColour (Palette::accent.withAlpha (hovered ? 0.45f : 0.3f));
    else
        g.setColour (Palette::white.withAlpha (hovered ? 0.1f : 0.05f));
    g.fillRoundedRectangle (r, corner);
    g.setColour (primary ? Palette::accent : Palette::white.withAlpha (0.25f));
    g.drawRoundedRectangle (r, corner, 1.0f);
    g.setColour (Palette::white);
    g.setFont (getCachedFont (fontHeight, juce::Font::bold, 0.15f));
    g.drawText (text, area, juce::Justification::centred, true);
}
