/*
 * Draws the about button as a circle holding an "i" made of a dot and a rounded stem. The circle
 * is scaled to the largest square inside a 1.5-pixel margin, and its fill and ink brighten with
 * hover and press.
 */
#include "controls/InfoButton.h"

#include "look/Palette.h"

namespace
{
const juce::Colour pressedFill = Palette::accent.withAlpha (0.3f);
const juce::Colour hoverFill = Palette::accent.withAlpha (0.18f);
const juce::Colour restFill = Palette::accent.withAlpha (0.06f);
const juce::Colour hoverInk = Palette::accent.withAlpha (0.9f);
const juce::Colour restInk = Palette::accent.withAlpha (0.55f);
} // namespace

InfoButton::InfoButton() : juce::Button ("infos")
{
    setButtonText ("infos");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (juce::String::fromUTF8 (u8"À propos : licence, code source, confidentialité"));
    setTitle (juce::String::fromUTF8 (u8"À propos de Marivel"));
}

void InfoButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float a = juce::jmax (0.0f, (float) getHeight() - 3.0f);
    const float b = juce::jmax (0.0f, (float) getWidth() - 3.0f);
    // Both sides lose 3 pixels, and the smaller one is the circle's diameter.
    const float s = juce::jmin (a, b);
    if (s <= 0.0f)
        return;

    // Centres the square in the inset box: width 23 and height 19 give b 20, a 16, s 16, x 3.5 and
    // y 1.5.
    const float x = b * 0.5f + 1.5f - s * 0.5f;
    const float y = a * 0.5f + 1.5f - s * 0.5f;
    const float cx = x + s * 0.5f;
    const juce::Rectangle<float> circle (x, y, s, s);

    g.setColour (isButtonDown ? pressedFill : isMouseOver ? hoverFill : restFill);
    g.fillEllipse (circle);

    g.setColour (isMouseOver ? hoverInk : restInk);
    g.drawEllipse (circle, 1.1f);

    // The dot sits at 28% of the circle's height and the stem's centre at 62%, both on the
    // vertical centre line.
    const float dot = 0.13f * s;
    g.fillEllipse (cx - dot * 0.5f, y + 0.28f * s - dot * 0.5f, dot, dot);

    const float stemWidth = 0.11f * s;
    const float stemHeight = 0.36f * s;
    g.fillRoundedRectangle (cx - stemWidth * 0.5f, y + 0.62f * s - stemHeight * 0.5f, stemWidth, stemHeight, 0.05f * s);
}
