#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// A filled shape's coverage at one place of an image, as the framework's software renderer works it
// out, kept so that filling the shape again, whole or any part of it, costs only its pixels: each
// pixel gets the very operation the framework's own fill gives it, without the edge table being built
// and clipped again every time.
class KeptShape
{
public:
    // Keeps the coverage of `path` drawn under `transform` into an image of these bounds (the shape
    // lies within them, so no edge is moved to their sides). With a shift, the shape is worked out where
    // `transform` puts it and kept that many pixels back: the framework flattens a curve where it lies.
    void prepare (const juce::Path& path, const juce::AffineTransform& transform, juce::Rectangle<int> imageBounds,
                  juce::Point<int> shift = {});

    // The pixels the shape reaches.
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }

    // Fills the part of the shape within `area` of an image: with a colour (an ARGB or RGB image), or
    // with a vertical gradient given as one colour a row of the image (an ARGB image).
    void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour) const;
    void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area,
               const std::vector<juce::PixelARGB>& rowColours) const;

    // The memory it keeps, in bytes.
    size_t keptBytes() const noexcept;

private:
    // One call the framework's edge table makes on a fill: a pixel or a run, at a level or whole.
    struct Run
    {
        int16_t x = 0;
        int16_t width = 0;
        uint8_t level = 0;
        bool line = false;
        bool full = false;
        bool operator== (const Run& other) const noexcept
        {
            return x == other.x && width == other.width && level == other.level && line == other.line
                && full == other.full;
        }
    };
    // Rows one under another with the same runs (the shape's straight sides) are kept once.
    struct Band
    {
        uint32_t first = 0, count = 0;
        int height = 0;
    };
    struct Recorder;

    template <typename Filler>
    void replay (Filler& filler, juce::Rectangle<int> area) const;

    std::vector<Run> runs;
    std::vector<Band> bands; // from the bounds' top down
    juce::Rectangle<int> bounds;
};
