#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// A transparent layer kept as runs of equal pixels, so it can be laid over an opaque RGB image with a
// plain loop over bytes that the compiler vectorises, rather than the framework's pixel-by-pixel image
// fill. The result is the framework's own blend, pixel for pixel: each channel becomes
// min (255, layer + (channel x (256 - alpha)) / 256) with the layer's premultiplied colour.
//
// The layers it is made for (panels with vertical shading, captions) hold a dozen or so runs a row,
// so the runs take a small fraction of the layer's memory. Each run is blended where it lies as a span
// of one colour, the transparent gaps between runs left alone.
class PremultipliedOverlay
{
public:
    // Takes a copy of an ARGB layer; anything else leaves the overlay empty.
    void capture (const juce::Image& layer);

    // Lays the overlay over an RGB image of its own size (packed 3-byte pixels). Returns false, and
    // leaves the image alone, when it cannot: the caller then draws the layer the framework's way.
    bool blendOver (juce::Image& destination);

    void clear() noexcept;
    bool isEmpty() const noexcept { return width == 0 || height == 0; }
    size_t bytes() const noexcept;

private:
    // Pixels [start, start + length) of a row share one colour, in the destination's byte order.
    struct Run
    {
        int start = 0, length = 0;
        juce::uint8 colour[3] {};
        juce::uint8 alpha = 0;
    };

    void captureRow (const juce::Image::BitmapData& source, int y);
    void blendRow (int y, juce::uint8* line) const noexcept;

    std::vector<Run> runs;           // the rows' runs one after another, fully transparent ones left out
    std::vector<size_t> rowFirstRun; // where each row's runs begin in `runs`; one more entry at the end
    int width = 0, height = 0;
};
