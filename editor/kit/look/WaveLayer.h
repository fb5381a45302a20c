#pragma once

#include "look/CoverageRaster.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The deep-water background of the backdrop (the shared drawWaves routine: a vertical gradient, a slow
// glow and four travelling bands), drawn straight into an opaque image's pixels. Every part is taken as
// the framework's own fills take it (the same gradient tables, the same pixel positions on them, the
// bands filled with the same coverage), so the picture is the routine's; but the layer is redrawn with
// every recompose of the backdrop, and this way it costs a fraction of the general path fills.
class WaveLayer
{
public:
    // Draws the waves at `time` over the design area (designWidth x designHeight) into an RGB image that
    // covers it (design units to pixels: the image's size over the design size). Returns false, drawing
    // nothing, when the image is not RGB.
    bool draw (juce::Image& image, float time);

private:
    // A vertical gradient's colour for each row of the image, as the framework's fill picks it.
    void gradientRows (juce::Colour top, float topY, juce::Colour bottom, float bottomY,
                       const juce::AffineTransform& toPixels, int rows, std::vector<juce::PixelARGB>& out);
    void drawGlow (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels, float time);
    void drawBand (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels, int band, float time);

    juce::HeapBlock<juce::PixelARGB> table;
    std::vector<juce::PixelARGB> rowColours;
    std::vector<juce::Point<float>> outline;
    CoverageRaster raster;
};
