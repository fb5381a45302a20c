#pragma once

// The window's few loops over pixels, in one place: plain loops the compiler vectorises, for what the
// framework's general image drawing does many times slower on every recompose of the backdrop.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace pixelLoops
{
// Stretches an RGB image over another, bilinearly, sampling as the framework's medium resampling
// quality does (pixel centres, edges clamped). It keeps its working rows, so a stretch allocates nothing
// once the sizes are known.
class BilinearStretch
{
public:
    // False, drawing nothing, unless both images are RGB.
    bool apply (const juce::Image& from, juce::Image& to);

    // Where a column or row of the target samples the source: the lower of its two source pixels and the
    // weight of the upper one, in 256ths, both clamped to the source's edges.
    struct Sample
    {
        int low, high;
        uint32_t weight;
    };

private:
    std::vector<Sample> columns, rows;
    // A source row's pixels, a channel to each 16-bit lane; two source rows stretched across (in 256ths),
    // the upper and lower a target row blends; and a blended row, for targets whose pixels are not three
    // bytes.
    std::vector<uint64_t> lanes;
    std::vector<uint16_t> across[2];
    std::vector<uint8_t> out;
};

// Blends an ARGB layer (premultiplied, as images keep it) over an RGB image of the same size, as the
// framework blends it. False, drawing nothing, when the formats or sizes differ.
bool blendOver (const juce::Image& layer, juce::Image& target);

// An ARGB layer kept for blending over RGB images of its size many times, as blendOver blends the layer
// itself, at a fraction of the cost: only the runs of each row that are not clear, a run of one colour
// (a panel's inside) as that colour once, the rest pixel by pixel in the target's byte layout with what
// each byte keeps of what lies under. Taken again whenever the layer is drawn again.
class KeptLayer
{
public:
    // False, keeping nothing, unless the layer is ARGB.
    bool take (const juce::Image& layer);
    // False, drawing nothing, when nothing is kept or the target is not RGB of the kept layer's size.
    bool blendOver (juce::Image& target) const;
    // The memory it holds.
    size_t bytes() const noexcept;

private:
    // A run of pixels in a row: one colour and keep for all of them, or (keep 0) pixels of several colours,
    // whose bytes follow those of the runs of several colours before it.
    struct Run
    {
        uint32_t x;
        uint16_t count;
        uint8_t keep; // 256 - alpha
        uint8_t colour[3];
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStarts; // each row's first run, and the end of the last
    // The pixels of several colours: their colour bytes, and each byte's alpha (clear between two close
    // runs, which the one run spans).
    std::vector<uint8_t> colours, alphas;
    int width = 0, height = 0;
};

// A small ARGB image (a sprite) kept for laying into RGB frames many times, at any place, clip and opacity,
// as blendArgbOverRgb lays the image itself: each row from its first to its last pixel that is not clear, as
// colour bytes and alphas in the frame's layout, so that laying it is a plain loop over bytes.
class KeptImage
{
public:
    // False, keeping nothing, unless the image is ARGB.
    bool take (const juce::Image& image);
    // Blends the image as taken over an RGB target, its pixel (0, 0) on the target's `at`, within `clip`, at
    // an opacity of `alpha` (0 to 255). False, drawing nothing, when nothing is kept or the target is not
    // RGB of three bytes a pixel.
    bool blendOver (juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip, int alpha = 255) const;
    // The memory it holds.
    size_t bytes() const noexcept;

private:
    struct Span
    {
        int x, count;
        size_t at; // its first byte in colours and alphas
    };
    std::vector<Span> spans; // one a row
    std::vector<uint8_t> colours, alphas;
    int width = 0, height = 0;
};

// Copies the pixels of `area` from one image to the same place in another of its format. False, copying
// nothing, when the formats differ or the area is not inside both.
bool copyArea (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area);

// Blends an ARGB image whose pixel (0, 0) falls on the target's pixel `at` over an ARGB target, only
// within `clip`, as the framework blends it at full opacity. False, drawing nothing, unless both are ARGB.
bool blendArgbOver (const juce::Image& image, juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip);

// Copies the pixels of `area` of one image to another of its format, the area's corner landing on `at`.
// False, copying nothing, when the formats differ or either area is not inside its image.
bool copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at);

// Blends an ARGB image whose pixel (0, 0) falls on the target's pixel `at` over an RGB target, only within
// `clip`, at an opacity of `alpha` (0 to 255), as the framework draws an image at that opacity. False,
// drawing nothing, unless the formats are those.
bool blendArgbOverRgb (const juce::Image& image, juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip,
                       int alpha = 255);
} // namespace pixelLoops
