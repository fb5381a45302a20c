/*
 * Paints a boolean toggle as a pill with a wave icon in its left end and its caption to the right.
 * It binds its toggle state to a parameter when the state holds one. Clicking flips the state, and
 * the attachment carries it to the parameter. When on, a soft glow lies 1.5 pixels outside the
 * body and the body takes a vertical accent-to-teal gradient. When off, it takes a faint white
 * fill that brightens on hover. The icon path and the gradient use numbered slots of the drawing
 * helpers' shared caches.
 */
#include "controls/PillToggle.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
const juce::Colour onGlow = Palette::accent.withAlpha (0.14f);
const juce::Colour onBodyTop = Palette::accent.withAlpha (0.38f);
const juce::Colour onBodyBottom = Palette::teal.withAlpha (0.25f);
const juce::Colour offFillHover = Palette::white.withAlpha (0.08f);
const juce::Colour offFill = Palette::white.withAlpha (0.04f);
const juce::Colour onOutline = Palette::accent.withAlpha (0.9f);
const juce::Colour offOutline = Palette::white.withAlpha (0.12f);
const juce::Colour offText = Palette::textLight.withAlpha (0.75f);

constexpr int waveIconPoints = 11;
constexpr int gradientSlot = 3;
constexpr int iconPath = 5;
constexpr float textFontHeight = 9.5f;
constexpr float textKerning = 0.1f;

void strokeWaveIcon (juce::Graphics& g, float radius, juce::Colour colour)
{
    // Cleared first, since the slot still holds whatever path was last built in it.
    auto& path = scratchPaths()[iconPath];
    path.clear();

    for (int i = 0; i < waveIconPoints; ++i)
    {
        // Eleven points 0.8 pixels apart trace a sine of amplitude 2.2 around radius + 2. With
        // radius 8 the wave runs from x 9 to 17 around y 10, inside the rounded left end.
        const float x = (radius + 1.0f) + 0.8f * (float) i;
        const float y = (radius + 2.0f) + 2.2f * std::sin (0.63f * (float) i);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    g.setColour (colour);
    g.strokePath (path, { 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}
} // namespace

PillToggle::PillToggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                        const juce::String& caption)
    : juce::Button (toUpperFrench (caption))
{
    // The name was upper-cased when handed to the base constructor, and the shown text reuses it.
    setButtonText (getName());
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // A parameter id the state does not hold leaves the toggle unbound but still clickable.
    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, *this);
}

PillToggle::~PillToggle()
{
    // The attachment listens to this button: it goes first.
    attachment.reset();
}

void PillToggle::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float d = juce::jmax (0.0f, (float) getWidth() - 4.0f);
    const float e = juce::jmax (0.0f, (float) getHeight() - 4.0f);
    if (d <= 0.0f || e <= 0.0f)
        return;

    // Fully rounded ends: the corner radius is half the body's height.
    const float r = e * 0.5f;
    const juce::Rectangle<float> body (2.0f, 2.0f, d, e);
    const bool on = getToggleState();

    if (on)
    {
        g.setColour (onGlow);
        // The glow is the body grown by 1.5 pixels on each side, its radius grown to match.
        g.fillRoundedRectangle (0.5f, 0.5f, d + 3.0f, e + 3.0f, r + 1.5f);
        // The gradient runs from the body's top at y 2 to its bottom at e + 2.
        setCachedGradientFill (g, gradientSlot, onBodyTop, { 0.0f, 2.0f }, onBodyBottom, { 0.0f, e + 2.0f }, false);
    }
    else
    {
        g.setColour (isMouseOver ? offFillHover : offFill);
    }
    g.fillRoundedRectangle (body, r);

    g.setColour (on ? onOutline : offOutline);
    // A thicker outline while pressed.
    g.drawRoundedRectangle (body, r, isButtonDown ? 1.6f : 1.0f);

    strokeWaveIcon (g, r, on ? Palette::white : Palette::textDim);

    // Text starts past the icon: height 20 gives e 16, r 8 and a start at x 20. Its width is what
    // remains to the body's right edge (d + 2), less 6.
    const float textX = 2.0f * r + 4.0f;
    const float textWidth = juce::jmax (0.0f, juce::jmax (0.0f, d + 2.0f - textX) - 6.0f);
    g.setColour (on ? Palette::white : offText);
    g.setFont (getCachedFont (textFontHeight, juce::Font::bold, textKerning));
    g.drawText (getButtonText(), juce::Rectangle<float> (textX, 2.0f, textWidth, e), juce::Justification::centred,
                false);
}
