/*
 * Paints a push button as a pill inset one pixel, its corners half its height. An active button
 * gets a tinted fill under the state's white wash. The outline and text take the colour field:
 * brighter when lit (hovered or active), dimmer when disabled.
 */
#include "controls/PillButton.h"

#include "look/DrawingHelpers.h"

namespace
{
const juce::Colour pressedFill = Palette::white.withAlpha (0.14f);
const juce::Colour hoverFill = Palette::white.withAlpha (0.09f);
const juce::Colour restFill = Palette::white.withAlpha (0.045f);

constexpr float activeFillAlpha = 0.35f;
constexpr float litOutlineAlpha = 0.9f;
constexpr float enabledOutlineAlpha = 0.5f;
constexpr float disabledOutlineAlpha = 0.2f;
constexpr float textKerning = 0.1f;
constexpr float minimumTextScale = 0.8f;
} // namespace

PillButton::PillButton (const juce::String& buttonText) : juce::Button (buttonText)
{
    setButtonText (buttonText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PillButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float d = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const float e = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    // Below 3 pixels in either side there is nothing to draw.
    if (d <= 0.0f || e <= 0.0f)
        return;

    const juce::Rectangle<float> body (1.0f, 1.0f, d, e);
    const float corner = e * 0.5f;
    const bool lit = isMouseOver || active;
    const bool enabled = isEnabled();

    // Drawn first, so the hover or press wash lies over it.
    if (active)
    {
        g.setColour (colour.withAlpha (activeFillAlpha));
        g.fillRoundedRectangle (body, corner);
    }

    g.setColour (isButtonDown ? pressedFill : isMouseOver ? hoverFill : restFill);
    g.fillRoundedRectangle (body, corner);

    const float outlineAlpha = lit ? litOutlineAlpha : enabled ? enabledOutlineAlpha : disabledOutlineAlpha;
    g.setColour (colour.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (body, corner, 1.0f);

    // Lit text is white, enabled text takes the button's colour, and disabled text is dim.
    g.setColour (lit ? Palette::white : enabled ? colour : Palette::textDim);
    g.setFont (getCachedFont (fontSize, juce::Font::bold, textKerning));
    // Text starts 7 pixels in and is d less 12 wide, so about 6 pixels are kept on the right. It
    // stays on one line, squeezed horizontally to 80% at most.
    g.drawFittedText (getButtonText(), 7, 1, juce::jmax (0, (int) d - 12), (int) e, juce::Justification::centred, 1,
                      minimumTextScale);
}
