#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Where a mostly clear layer holds pixels: for each row, which of its stretches of 8 pixels hold any.
// Blending the layer over a frame then passes only over those, not over every clear pixel of the areas
// the window repaints; the pixels come out as a whole blend of the layer would leave them.
class LayerRuns
{
public:
    // Looks again at every stretch of the layer the areas meet (the whole layer when its size changed).
    void find (const juce::Image& layer, const juce::RectangleList<int>& areas);

    // Blends the layer (ARGB), its pixel (0, 0) at the target's (0, 0), over the areas of the target (RGB),
    // with the frame's own blend.
    void blendInto (const juce::Image& layer, juce::Image::BitmapData& into,
                    const juce::RectangleList<int>& areas) const;

private:
    void findIn (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area);

    std::vector<uint64_t> rows; // a bit for each stretch holding pixels
    int width = 0;
};
