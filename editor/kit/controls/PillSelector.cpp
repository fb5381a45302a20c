/*
 * Splits its height into equal slots, one pill per item, and keeps the selected index. A press
 * maps its height to a slot, selects that slot, repaints and reports the new index to onChange.
 * Pressing the pill that is already selected does nothing. Painting draws each pill inside its
 * slot, 3 pixels from the slot's top and 2 from each side.
 */
#include "controls/PillSelector.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
const juce::Colour selectedFill = Palette::accent.withAlpha (0.3f);
const juce::Colour idleFill = Palette::white.withAlpha (0.04f);
const juce::Colour idleOutline = Palette::white.withAlpha (0.12f);

constexpr float pillGap = 6.0f;
constexpr float textHeight = 9.5f;
constexpr float textKerning = 0.16f;
} // namespace

PillSelector::PillSelector (const juce::StringArray& itemTexts) : items (itemTexts)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int PillSelector::indexAt (float y) const noexcept
{
    const int count = items.size();
    const auto height = (float) getHeight();
    // A non-finite height would make the cast below undefined, so it misses instead.
    if (count <= 0 || height <= 0.0f || ! std::isfinite (y))
        return -1;

    const float slot = height / (float) count;
    // Clamped before the cast, so presses above or below snap to the first or last pill: with
    // height 90 and 3 items, y 50 gives 1.67, so index 1, and y -5 gives index 0.
    const float slotIndex = juce::jlimit (0.0f, (float) (count - 1), y / slot);
    return (int) slotIndex;
}

void PillSelector::mouseDown (const juce::MouseEvent& event)
{
    const int index = indexAt (event.position.y);
    // Reselecting the current pill neither repaints nor calls onChange.
    if (index < 0 || index == selectedIndex)
        return;

    selectedIndex = index;
    repaint();

    if (onChange)
        onChange (index);
}

void PillSelector::paint (juce::Graphics& g)
{
    const int count = items.size();
    if (count <= 0 || getHeight() <= 0)
        return;

    const float slot = (float) getHeight() / (float) count;
    // Each pill is its slot less 6 pixels and starts 3 down, so neighbouring pills stay 6 pixels
    // apart.
    const float pillHeight = juce::jmax (0.0f, slot - pillGap);
    const float pillWidth = juce::jmax (0.0f, (float) getWidth() - 4.0f);
    const float corner = pillHeight * 0.5f;
    g.setFont (getCachedFont (textHeight, juce::Font::bold, textKerning));

    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> pill (2.0f, (float) i * slot + 3.0f, pillWidth, pillHeight);
        const bool selected = i == selectedIndex;

        g.setColour (selected ? selectedFill : idleFill);
        g.fillRoundedRectangle (pill, corner);
        g.setColour (selected ? Palette::accent : idleOutline);
        g.drawRoundedRectangle (pill, corner, 1.0f);

        g.setColour (selected ? Palette::white : Palette::textDim);
        g.drawText (items[i], pill, juce::Justification::centred, true);
    }
}
