/*
 * Lays out the pad panel and relays its state. The header row holds the generate button and the
 * MIDI drag pill, and eight pad tiles sit below. Both header items forward their status texts
 * through onStatus. update runs once per interface tick: it copies the pads only when the
 * processor's change count moves, rebuilds the label key, and lets each tile decide whether to
 * repaint or animate.
 */
#include "PadGrid.h"

#include "PresetStore.h"
#include "ViewModel.h"
#include "controls/PillButton.h"

namespace
{
// Header row and tile grid, in the grid's own units.
constexpr int headerHeight = 24;
// Left empty in the header so the panel's title shows there.
constexpr int titleWidth = 44; // the panel's "PADS" title, painted by the content
constexpr int pillWidth = 76;
constexpr int pillGap = 4;
constexpr int pillInset = 2;
constexpr int headerGap = 6;
constexpr int tileGap = 6;
constexpr int columns = 2;
constexpr int rows = 4;
// Space kept under the tile grid.
constexpr int bottomMargin = 18;

const char* const generateText = u8"GÉNÉRER";
const char* const generateTooltip = u8"Remplit les 8 pads avec une progression dans la gamme, selon le style";
// Any VST3 host takes the clip, so the tip names none.
const char* const dragTooltip = u8"Glisse vers une piste : clip MIDI de la progression des pads. Clic : export .mid";
const char* const generatedStatus = u8"PADS GÉNÉRÉS";
} // namespace

PadGrid::PadGrid (ViewModel& owner) : processor (&owner), dragPill (owner)
{
    dragPill.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    dragPill.setBufferedToImage (true);

    for (int i = 0; i < numTiles; ++i)
    {
        tiles[(size_t) i] = std::make_unique<PadTile> (owner, i);
        addAndMakeVisible (*tiles[(size_t) i]);
    }

    auto button = std::make_unique<PillButton> (juce::String::fromUTF8 (generateText));
    button->setTooltip (juce::String::fromUTF8 (generateTooltip));
    // The button belongs to the grid, so the captured this lives as long as the callback can run.
    button->onClick = [this] { generatePads(); };
    button->setBufferedToImage (true);
    addAndMakeVisible (*button);
    generateButton = std::move (button);

    addAndMakeVisible (dragPill);
    dragPill.setTooltip (juce::String::fromUTF8 (dragTooltip));
    // Checks onStatus at call time, so the callback can be set after construction.
    dragPill.onStatus = [this] (const juce::String& text, bool ok) {
        if (onStatus)
            onStatus (text, ok);
    };
}

PadGrid::~PadGrid() = default;

juce::Button& PadGrid::getGenerateButton()
{
    return *generateButton;
}

void PadGrid::generatePads()
{
    // Reports success as soon as the reroll call returns.
    processor->getPresetStore().rerollPads();
    if (onStatus)
        onStatus (juce::String::fromUTF8 (generatedStatus), true);
}

bool PadGrid::update()
{
    // The pads and the learned shape are copied (under the state lock) only when they may have changed.
    const auto changes = processor->getSharedStateChangeCount();
    // The starting value ~0u makes the first call copy, unless the processor's count happens to
    // equal it.
    if (changes != copiedStateChanges)
    {
        copiedStateChanges = changes;
        inputs.pads = processor->getCurrentPads();
        inputs.learned = processor->getCurrentLearned();
    }
    // Settings and the label key are read every tick, whatever the change count says.
    inputs.settings = processor->getChordSettings();
    inputs.key = PadLabelKey::fromSettings (inputs.settings);
    // A tile is lit only when its index matches; a value outside 0 to 7 lights none.
    const int lit = processor->getLastPadIndex();

    bool animating = false;
    for (int i = 0; i < numTiles; ++i)
        animating = tiles[(size_t) i]->update (i == lit, inputs) || animating;
    return animating;
}

void PadGrid::resized()
{
    auto area = getLocalBounds();
    // Each removeFrom call is clamped to what remains, so a tiny panel gives empty rectangles
    // instead of negative ones.
    auto header = area.removeFromTop (juce::jmin (headerHeight, area.getHeight()));
    // Example: a 24-pixel header less 2 pixels top and bottom leaves pills 20 pixels high.
    const int pillHeight = juce::jmax (0, header.getHeight() - 2 * pillInset);

    header.removeFromLeft (juce::jmin (titleWidth, header.getWidth()));
    const auto generateArea = header.removeFromLeft (juce::jmin (pillWidth, header.getWidth()));
    header.removeFromLeft (juce::jmin (pillGap, header.getWidth()));
    const auto dragArea = header.removeFromLeft (juce::jmin (pillWidth, header.getWidth()));
    generateButton->setBounds (generateArea.getX(), pillInset, generateArea.getWidth(), pillHeight);
    dragPill.setBounds (dragArea.getX(), pillInset, dragArea.getWidth(), pillHeight);

    area.removeFromTop (juce::jmin (headerGap, area.getHeight()));
    const int top = area.getY();
    // Example: width 200 gives tiles 97 wide, with the second column starting at 103.
    const int tileWidth = juce::jmax (0, (getWidth() - tileGap) / columns);
    // Example: height 300 with the grid starting at 30 gives (300 - 30 - 18) / 4 = 63, so rows sit
    // at 30, 99, 168 and 237, and the last ends at 300.
    const int tileHeight = juce::jmax (0, (getHeight() - top - bottomMargin) / rows);
    for (int i = 0; i < numTiles; ++i)
    {
        const int column = i % columns;
        // Index 0 lands in column 0 of the bottom row; index 7 lands in column 1 of the top row.
        const int row = rows - 1 - i / columns;
        tiles[(size_t) i]->setBounds (column * (tileWidth + tileGap), top + row * (tileHeight + tileGap), tileWidth,
                                      tileHeight);
    }
}
