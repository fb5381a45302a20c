#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <utility>
#include <vector>

// A transparent layer kept in the byte order of an opaque RGB image, so it can be laid over one with a
// plain loop over bytes that the compiler vectorises, rather than the framework's pixel-by-pixel image
// fill. The result is the framework's own blend, pixel for pixel: each channel becomes
// min (255, layer + (channel x (256 - alpha)) / 256) with the layer's premultiplied colour.
class PremultipliedOverlay
{
public:
    // Takes a copy of an ARGB layer; anything else leaves the overlay empty.
    void capture (const juce::Image& layer);

    // Lays the overlay over an RGB image of its own size (packed 3-byte pixels). Returns false, and
    // leaves the image alone, when it cannot: the caller then draws the layer the framework's way.
    bool blendOver (juce::Image& destination);

    void clear() noexcept { width = height = 0; }
    bool isEmpty() const noexcept { return width == 0 || height == 0; }
    size_t bytes() const noexcept { return pixels.capacity() + spans.capacity() * sizeof (Span); }

private:
    using Span = std::pair<int, int>; // the pixels of a row whose alpha is not 0: [first, end)

    void captureRow (const juce::Image::BitmapData& source, int y);
    void blendRow (int y, juce::uint8* line);

    // Per row: the colour (3 bytes a pixel, in the destination's order), then one alpha byte a pixel.
    std::vector<juce::uint8> pixels;
    std::vector<Span> spans;
    std::vector<std::uint16_t> inverseAlpha; // one row's 256 - alpha, repeated for each channel
    int width = 0, height = 0;
};
