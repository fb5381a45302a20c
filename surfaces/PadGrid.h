#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "MidiDragPill.h"
#include "PadTile.h"
#include "StatusCallback.h"

#include <array>
#include <memory>

class ViewModel;

// The pad panel: the GÉNÉRER pill and the MIDI drag pill in a header row above the eight pads
// (two columns, four rows, pad 1 at the bottom left, pad 8 at the top right).
class PadGrid : public juce::Component
{
public:
    explicit PadGrid (ViewModel& processor);
    ~PadGrid() override;

    // Called with ("PADS GÉNÉRÉS", true) after GÉNÉRER and with whatever the drag pill reports.
    StatusCallback onStatus;

    // Once per interface tick. Returns true while any pad animates.
    bool update();

    PadTile& getTile (int index) { return *tiles[(size_t) juce::jlimit (0, numTiles - 1, index)]; }
    juce::Button& getGenerateButton();
    MidiDragPill& getDragPill() { return dragPill; }

    void resized() override;

    static constexpr int numTiles = 8;

private:
    void generatePads();

    ViewModel* processor;
    PadTickInputs inputs;              // what the tiles were last given
    uint32_t copiedStateChanges = ~0u; // the processor's shared-state change count the pads were copied at
    std::array<std::unique_ptr<PadTile>, numTiles> tiles;
    std::unique_ptr<juce::Button> generateButton;
    MidiDragPill dragPill;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadGrid)
};
