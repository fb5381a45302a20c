#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// A shape filled once into a clear image, kept as the runs of pixels it covers, row by row, and laid
// down again as the framework lays an image at whole pixels: filling a shape over a clear image and
// laying that over a target leaves each pixel the shape covers once as filling it straight there does.
// Only the covered pixels are kept, so a long thin shape costs little memory.
class KeptPixels
{
public:
    // Keeps the covered pixels of `image` (ARGB), its pixel (0, 0) at the target's `origin`.
    void keep (const juce::Image& image, juce::Point<int> origin);
    bool isEmpty() const noexcept { return runs.empty(); }
    size_t bytes() const noexcept
    {
        return runs.capacity() * sizeof (Run) + pixels.capacity() * sizeof (juce::PixelARGB);
    }

    // Blends the kept pixels into the target (ARGB) where they meet the areas.
    void layInto (juce::Image::BitmapData& target, const juce::RectangleList<int>& areas) const;

private:
    struct Run
    {
        int x, y, count, first; // the target's pixels from (x, y), and where their colours start
    };
    std::vector<Run> runs; // row by row, left to right
    std::vector<juce::PixelARGB> pixels;
};
