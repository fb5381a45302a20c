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
    // the upper and lower a target row blends; the two split for the blend down (the high bytes' base
    // and step, the low bytes'); and a blended row, for targets whose pixels are not three bytes.
    std::vector<uint64_t> lanes;
    std::vector<uint16_t> across[2], pair[4];
    std::vector<uint8_t> out;
};

// Blends an ARGB layer (premultiplied, as images keep it) over an RGB image of the same size, as the
// framework blends it. False, drawing nothing, when the formats or sizes differ.
bool blendOver (const juce::Image& layer, juce::Image& target);

// Copies the pixels of `area` from one image to the same place in another of its format. False, copying
// nothing, when the formats differ or the area is not inside both.
bool copyArea (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area);

// Blends an ARGB image whose pixel (0, 0) falls on the target's pixel `at` over an ARGB target, only
// within `clip`, as the framework blends it at full opacity. False, drawing nothing, unless both are ARGB.
bool blendArgbOver (const juce::Image& image, juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip);
} // namespace pixelLoops
