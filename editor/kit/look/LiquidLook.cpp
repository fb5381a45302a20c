/*
 * Recolours the framework's dark scheme with the palette, and paints the window's combo box,
 * rotary knob, popup menu background and tooltip. The file-local colours are palette entries at
 * fixed alpha bytes out of 255. The combo box and knob read per-component flags from the
 * component's properties. Scratch paths are taken by index from scratchPaths() and cleared before
 * each use. getTooltipBounds and drawTooltip build the same text layout, so the window they size
 * fits what is drawn into it.
 */
#include "look/LiquidLook.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <cmath>
#include <cstdint>

// Read with getWithDefault and a default of false, so a component that never sets either property
// draws as plain, not bipolar or hovered.
const juce::Identifier LiquidLook::bipolarProperty { "bipolar" };
const juce::Identifier LiquidLook::pointerOverProperty { "pointerOver" };

namespace
{
const juce::Colour transparent { 0x00000000 };
const juce::Colour selectionColour = Palette::accent.withAlpha ((juce::uint8) 89);
const juce::Colour menuOutline = Palette::accent.withAlpha ((juce::uint8) 76);
const juce::Colour comboFillHover = Palette::white.withAlpha ((juce::uint8) 23);
const juce::Colour comboFill = Palette::white.withAlpha ((juce::uint8) 13);
const juce::Colour comboOutline = Palette::accent.withAlpha ((juce::uint8) 89);
const juce::Colour knobTrack = Palette::white.withAlpha ((juce::uint8) 20);
const juce::Colour knobGlowHover = Palette::accent.withAlpha ((juce::uint8) 71);
const juce::Colour knobGlow = Palette::accent.withAlpha ((juce::uint8) 41);
const juce::Colour knobBodyTop { 0xff0d2530 };
const juce::Colour knobBodyBottom { 0xff03090d };
const juce::Colour liquidTop = Palette::accent.withAlpha ((juce::uint8) 191);
const juce::Colour liquidBottom = Palette::teal.withAlpha ((juce::uint8) 89);
const juce::Colour centreMark = Palette::white.withAlpha ((juce::uint8) 64);
const juce::Colour gloss = Palette::white.withAlpha ((juce::uint8) 26);
const juce::Colour thumbHalo = Palette::accent.withAlpha ((juce::uint8) 89);

// Shared by getTooltipBounds and drawTooltip through tooltipLayout, so any change here moves the
// measured size and the drawn text together.
constexpr float tooltipFontHeight = 13.0f;
constexpr float tooltipMaxWidth = 400.0f;

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Clears `path` before adding the arc, so a reused scratch path keeps no old shape. The arc stays
// in the path afterwards, so a caller can stroke it again, as the knob's value arc does.
void strokeArc (juce::Graphics& g, juce::Path& path, float cx, float cy, float radius, float fromAngle, float toAngle,
                juce::Colour colour, float thickness)
{
    path.clear();
    path.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.setColour (colour);
    g.strokePath (path, roundStroke (thickness));
}

// Each knob keeps its own liquid phase for as long as it exists: its address is stable.
float liquidPhaseOf (const juce::Slider& slider)
{
    // The address modulo 997 gives 0..996, so the phase lies in [0, 368.52]. For example, an
    // address of 4096 gives 108, and 108 × 0.37 = 39.96.
    const auto n = reinterpret_cast<std::uintptr_t> (&slider) % 997u;
    return (float) n * 0.37f;
}

// Centred, bold text, wrapped into lines of balanced length no wider than tooltipMaxWidth.
juce::TextLayout tooltipLayout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, getCachedFont (tooltipFontHeight, juce::Font::bold), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}
} // namespace

LiquidLook::LiquidLook()
{
    setColour (juce::Slider::textBoxTextColourId, Palette::textLight);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, selectionColour);
    setColour (juce::Label::textColourId, Palette::textLight);
    setColour (juce::ComboBox::textColourId, Palette::textLight);
    setColour (juce::ComboBox::arrowColourId, Palette::accent);
    setColour (juce::PopupMenu::textColourId, Palette::textLight);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent.withAlpha ((juce::uint8) 64));
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::white);
    setColour (juce::TextEditor::backgroundColourId, Palette::background);
    setColour (juce::TextEditor::textColourId, Palette::textLight);
    setColour (juce::TextEditor::highlightColourId, selectionColour);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    setColour (juce::CaretComponent::caretColourId, Palette::accent);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::background.withAlpha ((juce::uint8) 242));
    setColour (juce::TooltipWindow::textColourId, Palette::textLight);
    setColour (juce::TooltipWindow::outlineColourId, Palette::accent.withAlpha ((juce::uint8) 102));
    setColour (juce::AlertWindow::backgroundColourId, Palette::background);
    setColour (juce::AlertWindow::textColourId, Palette::textLight);
    setColour (juce::AlertWindow::outlineColourId, Palette::accent.withAlpha ((juce::uint8) 128));
    // The same value as knobBodyTop, so buttons share the knob body's top colour.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0d2530));
    setColour (juce::TextButton::textColourOffId, Palette::textLight);
    setColour (juce::PopupMenu::headerTextColourId, Palette::accent);
}

// An opaque fill with a 1-pixel outline drawn inside the menu's bounds.
void LiquidLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (Palette::background);
    g.setColour (menuOutline);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LiquidLook::getPopupMenuFont()
{
    return getCachedFont (12.5f);
}

// The button and press arguments are unused: the whole box is drawn as one pill. The outline is 1
// px wide and centred on a rectangle starting at 0.5, so it stays inside the box. For example,
// width 100 and height 24 give a body of (0.5, 0.5, 99, 23) with corner radius 11.5, which makes
// fully round ends. A box 1 px or smaller in either direction draws nothing.
void LiquidLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float w = juce::jmax (0.0f, (float) width - 1.0f);
    const float h = juce::jmax (0.0f, (float) height - 1.0f);
    if (w <= 0.0f || h <= 0.0f)
        return;

    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    // The text label covers most of the box, so hovering it counts as hovering the box. The owner's
    // flag follows the pointer's enter and exit events over the box and its text.
    const bool lit = box.isMouseOver (true) || (bool) box.getProperties().getWithDefault (pointerOverProperty, false);
    g.setColour (lit ? comboFillHover : comboFill);
    g.fillRoundedRectangle (body, h * 0.5f);
    g.setColour (comboOutline);
    g.drawRoundedRectangle (body, h * 0.5f, 1.0f);

    // The chevron is 6 px wide and 3 px tall, centred 11 px in from the right edge. For a 100-px
    // box it spans x 86..92, to the right of the text label that positionComboBoxText ends at 83.
    const float ax = (float) width - 11.0f;
    const float cy = (float) height * 0.5f;
    auto& chevron = scratchPaths()[2];
    chevron.clear();
    chevron.startNewSubPath (ax - 3.0f, cy - 1.5f);
    chevron.lineTo (ax, cy + 1.5f);
    chevron.lineTo (ax + 3.0f, cy - 1.5f);
    g.setColour (Palette::accent);
    g.strokePath (chevron, roundStroke (1.4f));
}

juce::Font LiquidLook::getComboBoxFont (juce::ComboBox&)
{
    return getCachedFont (10.5f, juce::Font::bold);
}

void LiquidLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 8 px in and gives up 25 px in total, which leaves the chevron clear. The
    // width is clamped at zero for boxes narrower than 25 px.
    label.setBounds (8, 0, juce::jmax (0, box.getWidth() - 25), box.getHeight());
    label.setBorderSize (juce::BorderSize<int> (0));

    // The scale is written only when it differs from 0.75, so repeated layouts leave an equal
    // value alone.
    if (! juce::approximatelyEqual (label.getMinimumHorizontalScale(), 0.75f))
        label.setMinimumHorizontalScale (0.75f);

    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}

void LiquidLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The knob is capped at maxKnobSize. For example, a 60×80 cell gives min(60, 80, 46) = 46, so
    // radius = 20 and body = 14.5. A 16-px cell gives radius 5 and body -0.5, and nothing is
    // drawn.
    const float radius = juce::jmin ((float) width, (float) height, maxKnobSize) * 0.5f - 3.0f;
    const float body = radius - 5.5f;

    // A cell too small for a knob body draws nothing rather than a shape of negative size.
    if (body <= 0.0f || ! std::isfinite (sliderPos))
        return;

    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    // sliderPos is the value's proportion of the travel, so it maps linearly onto the angle
    // between the rotary start and end.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const bool bipolar = (bool) slider.getProperties().getWithDefault (bipolarProperty, false);
    const bool hover = slider.isMouseOverOrDragging();
    auto& paths = scratchPaths();

    // The full travel is drawn first as a dim track, under the value arc.
    strokeArc (g, paths[2], cx, cy, radius, rotaryStartAngle, rotaryEndAngle, knobTrack, 2.5f);

    // A bipolar knob grows its arc from mid-travel in either direction. The endpoints are ordered
    // because addCentredArc is given from/to. An arc shorter than 0.001 radians is skipped, so a
    // value at the anchor draws no dot of round caps.
    const float anchor = bipolar ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;
    if (std::abs (angle - anchor) > 0.001f)
    {
        const float from = juce::jmin (angle, anchor);
        const float to = juce::jmax (angle, anchor);
        // A wide, translucent glow is stroked first. The same path is then stroked narrow in full
        // accent over it, which is why strokeArc leaves the arc in paths[3].
        strokeArc (g, paths[3], cx, cy, radius, from, to, hover ? knobGlowHover : knobGlow, 7.0f);
        g.setColour (Palette::accent);
        g.strokePath (paths[3], roundStroke (2.5f));
    }

    const juce::Rectangle<float> bodyBounds (cx - body, cy - body, 2.0f * body, 2.0f * body);
    // A vertical gradient from the body's top edge to its bottom edge, in cached gradient slot 2.
    setCachedGradientFill (g, 2, knobBodyTop, { 0.0f, cy - body }, knobBodyBottom, { 0.0f, cy + body }, false);
    g.fillEllipse (bodyBounds);

    {
        // The saved state restores the clip when the block ends, so the gloss, rim and thumb below
        // are not confined to the body.
        juce::Graphics::ScopedSaveState state (g);
        auto& clip = paths[4];
        clip.clear();
        clip.addEllipse (bodyBounds);
        g.reduceClipRegion (clip);
        // The level runs from 0.06 at the minimum to 0.96 at the maximum (0.06 + 0.9 × 1), so some
        // liquid always shows. Hover changes the last argument from 1.2 to 2.2.
        drawLiquidFill (g, bodyBounds, 0.06f + 0.9f * sliderPos, animationTime(), liquidPhaseOf (slider), liquidTop,
                        liquidBottom, hover ? 2.2f : 1.2f);
    }

    // A 1-pixel line on the centre's whole-pixel row, inset 2 px on each side. It is skipped when
    // the inset leaves no width, i.e. when body ≤ 2.
    if (bipolar && 2.0f * body - 4.0f > 0.0f)
    {
        g.setColour (centreMark);
        g.fillRect (cx - body + 2.0f, (float) (int) cy, 2.0f * body - 4.0f, 1.0f);
    }

    g.setColour (gloss);
    // The gloss is a flat ellipse in the body's upper left, 0.55 body wide and 0.28 body tall.
    g.fillEllipse (cx - body + 0.35f * body, cy - body + 0.22f * body, 0.55f * body, 0.28f * body);
    g.drawEllipse (bodyBounds, 1.0f);

    // Angles are measured clockwise from 12 o'clock: angle 0 puts the thumb straight above the
    // centre, and π/2 puts it to the right.
    const float thumbX = cx + radius * std::sin (angle);
    const float thumbY = cy - radius * std::cos (angle);
    g.setColour (thumbHalo);
    g.fillEllipse (thumbX - 4.5f, thumbY - 4.5f, 9.0f, 9.0f);
    g.setColour (Palette::white);
    g.fillEllipse (thumbX - 2.25f, thumbY - 2.25f, 4.5f, 4.5f);
}

juce::Label* LiquidLook::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label; only its font, justification and text colour are changed
    // here.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (getCachedFont (10.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, Palette::textLight);
    return label;
}

// The size is the text layout plus 14 px across and 6 px down.
juce::Rectangle<int> LiquidLook::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, Palette::textLight);
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // The tooltip goes on the side away from the pointer's half of the parent area. For example, a
    // pointer at x = 500 in an area centred at 400, with w = 100, puts the tooltip at x = 388. A
    // pointer left of the centre puts it 24 px to the right. The rectangle is then pushed back
    // inside the parent area.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void LiquidLook::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The tooltip window is opaque: lay the solid background first, then the tooltip's own colours.
    g.fillAll (Palette::background);
    // This colour's alpha of 242 tints the solid fill before it rather than showing anything
    // beneath the window.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout is rebuilt with the current text colour and drawn into the whole window, centred
    // as tooltipLayout justifies it.
    tooltipLayout (text, findColour (juce::TooltipWindow::textColourId)).draw (g, { (float) width, (float) height });
}
