// Shapes filled straight into pixels as the sea fills them on every tick: its five water lines and the
// surface line's two strokes, about 540 design units wide and 2 to 4 thick, gently waving; and the small
// round marks of held keys. At design size and twice it, into an RGB image as the window's.

#include "look/CoverageRaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
struct Stroke
{
    // Design units, multiplied by the run's scale before stroking.
    float thickness;
    juce::Colour colour;
};

// A wave across the area at `scale`, its points `spacing` design units apart.
void wavePoints (std::vector<juce::Point<float>>& points, float scale, float baseY, float spacing, float time,
                 float phase)
{
    points.clear();
    // Points from x = 8 to at most 548: 68 points at spacing 8 (the last at 544), 136 at spacing 4
    // (the last at 548). Each y is baseY plus two sines of amplitude 5 and 3, so it strays at most
    // 8 units from baseY, all scaled.
    for (float x = 8.0f; x <= 548.0f; x += spacing)
        points.push_back ({ x * scale, (baseY + 5.0f * std::sin (0.03f * x + 1.3f * time + phase)
                                        + 3.0f * std::sin (0.071f * x - 0.9f * time + phase))
                                           * scale });
}
} // namespace

static void BM_CoverageRasterLines (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    // Scale 1 gives a 560 x 140 image and scale 2 gives 1120 x 280.
    juce::Image image (juce::Image::RGB, (int) (560 * scale), (int) (140 * scale), true, juce::SoftwareImageType());
    const Stroke strokes[] = { { 2.0f, juce::Colour (0x0bffffff) }, { 2.4f, juce::Colour (0x0bffffff) },
                               { 2.8f, juce::Colour (0x0bffffff) }, { 3.2f, juce::Colour (0x0bffffff) },
                               { 3.6f, juce::Colour (0x0bffffff) }, { 4.0f, juce::Colour (0x404be3d6) },
                               { 1.2f, juce::Colour (0xccd8fffa) } };
    CoverageRaster raster;
    std::vector<juce::Point<float>> points;
    float time = 0.0f;

    for (auto _ : state)
    {
        // One pixel lock per tick, shared by all seven strokes.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (int i = 0; i < 7; ++i)
        {
            // Indices 0 to 4 are water lines at baseY 30, 48, 66, 84 and 102 with points 8 apart;
            // 5 and 6 are the surface strokes at baseY 12 with points 4 apart.
            const bool surface = i >= 5;
            wavePoints (points, scale, surface ? 12.0f : 30.0f + 18.0f * (float) i, surface ? 4.0f : 8.0f, time,
                        1.7f * (float) i);
            const float thickness = strokes[i].thickness * scale;
            // Each shape goes through begin, add and blendInto in turn. Its area is the points'
            // bounds grown by the stroke thickness, rounded out to whole pixels and cut to the
            // image.
            raster.begin (juce::Rectangle<float>::findAreaContainingPoints (points.data(), (int) points.size())
                              .expanded (thickness)
                              .getSmallestIntegerContainer()
                              .getIntersection (image.getBounds()));
            raster.addMitredStroke (points.data(), (int) points.size(), thickness);
            raster.blendInto (pixels, strokes[i].colour.getPixelARGB(), image.getBounds());
        }
        // One frame at 60 per second, so every tick strokes a moved wave.
        time += 1.0f / 60.0f;
    }
}
BENCHMARK (BM_CoverageRasterLines)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_CoverageRasterHeldMarks (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    juce::Image image (juce::Image::RGB, (int) (560 * scale), (int) (140 * scale), true, juce::SoftwareImageType());
    const auto transform = juce::AffineTransform::scale (scale);
    const auto colour = juce::Colours::white.withAlpha ((juce::uint8) 230).getPixelARGB();
    CoverageRaster raster;
    juce::Path mark;

    for (auto _ : state)
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (int key = 0; key < 16; ++key)
        {
            mark.clear();
            // Sixteen 6-unit circles 31.7 units apart from x = 20, with y alternating between 100
            // and 94.
            mark.addEllipse (20.0f + 31.7f * (float) key, 100.0f - 6.0f * (float) (key % 2), 6.0f, 6.0f);
            // The area is the mark's scaled bounds, rounded out and grown by one pixel.
            raster.begin (mark.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1));
            raster.addPath (mark, transform);
            raster.blendInto (pixels, colour, image.getBounds());
        }
    }
}
BENCHMARK (BM_CoverageRasterHeldMarks)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
