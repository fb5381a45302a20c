#pragma once

// The window's few loops over pixels, in one place: plain loops the compiler vectorises, for what the
// framework's general image drawing does many times slower on every recompose of the backdrop.

#include <juce_graphics/juce_graphics.h>

namespace pixelLoops
{
// Stretches an RGB image over another, bilinearly, sampling as the framework's medium resampling
// quality does (pixel centres, edges clamped). False, drawing nothing, unless both are RGB.
bool stretchBilinear (const juce::Image& from, juce::Image& to);

// Blends an ARGB layer (premultiplied, as images keep it) over an RGB image of the same size, as the
// framework blends it. False, drawing nothing, when the formats or sizes differ.
bool blendOver (const juce::Image& layer, juce::Image& target);
} // namespace pixelLoops
