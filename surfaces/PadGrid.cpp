#include "PadGrid.h"

#include "PluginProcessor.h"

PadGrid::PadGrid (MarivelAudioProcessor& owner)
    : processor (&owner), dragPill (owner)
{
    for (int i = 0; i < numTiles; ++i)
    {
        tiles[(size_t) i] = std::make_unique<PadTile> (owner, i);
        addAndMakeVisible (*tiles[(size_t) i]);
    }
    generateButton = std::make_unique<juce::TextButton> (juce::String::fromUTF8 (u8"GÉNÉRER"));
    addAndMakeVisible (*generateButton);
    addAndMakeVisible (dragPill);
}

PadGrid::~PadGrid() = default;

bool PadGrid::update() { return false; }
juce::Button& PadGrid::getGenerateButton() { return *generateButton; }
void PadGrid::resized() {}
void PadGrid::generatePads() {}
