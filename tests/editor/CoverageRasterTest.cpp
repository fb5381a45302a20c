// Shapes filled straight into pixels must look as the framework's own fills of the same shapes.

#include "ImageDifference.h"
#include "look/CoverageRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// An opaque backdrop, so both pixel formats start from the same known colour that blending is
// measured against.
const juce::Colour background { 0xff0b2a33 };

juce::Image filledImage (juce::Image::PixelFormat format)
{
    juce::Image image (format, 120, 60, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), background);
    return image;
}

// A wavy line, as the water and surface lines over the keys are.
std::vector<juce::Point<float>> wave (float left, float right, float step, float y, float phase)
{
    std::vector<juce::Point<float>> points;
    // Samples every step from left to right. The two sines swing at most 7 units around y, so at y
    // 30.3 the wave stays inside the 60-pixel height.
    for (float x = left; x <= right; x += step)
        points.push_back ({ x, y + 5.0f * std::sin (0.09f * x + phase) + 2.0f * std::sin (0.21f * x - phase) });
    return points;
}

juce::Path pathThrough (const std::vector<juce::Point<float>>& points)
{
    juce::Path path;
    // Needs at least one point, since front() on an empty vector is undefined.
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    return path;
}
} // namespace

TEST (CoverageRaster, AMitredStrokeLooksAsTheFrameworksStroke)
{
    struct Case
    {
        float thickness;
        juce::Colour colour;
        juce::Rectangle<int> clip;
    };
    // The third case uses a faint colour and a clip smaller than the image, so blendInto's
    // clipping and low alpha are checked against the framework's reduced clip region.
    const Case cases[] = {
        { 4.0f, juce::Colour (0x404be3d6), { 0, 0, 120, 60 } },
        { 1.2f, juce::Colour (0xccd8fffa), { 0, 0, 120, 60 } },
        { 2.8f, juce::Colour (0x0bffffff), { 17, 3, 61, 40 } },
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& c : cases)
            for (const float phase : { 0.0f, 1.3f, 2.9f })
            {
                SCOPED_TRACE (c.thickness);
                // Starting at -3.7 puts the first point left of the image, so the start of the
                // stroke is clipped off.
                const auto points = wave (-3.7f, 118.2f, 4.0f, 30.3f, phase);
                auto expected = filledImage (format);
                {
                    juce::Graphics g (expected);
                    g.reduceClipRegion (c.clip);
                    g.setColour (c.colour);
                    g.strokePath (
                        pathThrough (points),
                        juce::PathStrokeType (c.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                }
                auto drawn = filledImage (format);
                {
                    CoverageRaster raster;
                    // The raster covers the whole image while blendInto applies the clip,
                    // mirroring reduceClipRegion on the framework side.
                    raster.begin ({ 0, 0, 120, 60 });
                    raster.addMitredStroke (points.data(), (int) points.size(), c.thickness);
                    juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readWrite);
                    raster.blendInto (pixels, c.colour.getPixelARGB(), c.clip);
                }
                EXPECT_LE (largestDifference (expected, drawn), 2);
            }
}

TEST (CoverageRaster, APathLooksAsTheFrameworksFillAndReachesOnlyItsArea)
{
    juce::Path circles;
    circles.addEllipse (10.3f, 12.6f, 6.0f, 6.0f);
    circles.addEllipse (40.5f, 20.25f, 13.0f, 9.0f);
    const auto colour = juce::Colours::white.withAlpha ((juce::uint8) 230);
    const auto transform = juce::AffineTransform::scale (1.7f).translated (0.4f, -2.0f);

    auto expected = filledImage (juce::Image::RGB);
    {
        juce::Graphics g (expected);
        g.setColour (colour);
        g.fillPath (circles, transform);
    }
    auto drawn = filledImage (juce::Image::RGB);
    CoverageRaster raster;
    // A buffer used before for something larger starts clean.
    raster.begin ({ 0, 0, 120, 60 });
    raster.addEdge ({ 0.0f, 0.0f }, { 100.0f, 50.0f });
    // The second begin covers the transformed circles' bounds grown by one pixel, leaving room for
    // their anti-aliased edges.
    raster.begin (circles.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1));
    raster.addPath (circles, transform);
    juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readWrite);
    // Blending over the whole image also checks that nothing lands outside the circles, since any
    // stray coverage would differ from the framework's fill.
    raster.blendInto (pixels, colour.getPixelARGB(), drawn.getBounds());
    EXPECT_LE (largestDifference (expected, drawn), 2);
}

TEST (CoverageRaster, RandomStrokesLookAsTheFrameworksStrokes)
{
    // Gently waving strokes of every thickness and slope, reaching past the image's sides, in colours of
    // every opacity at both pixel formats under random clips.
    juce::Random random (2718);
    // The fixed seed makes every run draw the same 40 trials.
    const auto between = [&random] (float low, float high) { return low + (high - low) * random.nextFloat(); };
    for (int trial = 0; trial < 40; ++trial)
    {
        SCOPED_TRACE (trial);
        // Even trials use RGB and odd ones ARGB.
        const auto format = trial % 2 == 0 ? juce::Image::RGB : juce::Image::ARGB;
        const float amplitude = between (0.0f, 12.0f), frequency = between (0.0f, 0.08f), phase = between (0.0f, 6.0f);
        const float spacing = between (2.0f, 9.0f), y = between (10.0f, 50.0f), thickness = between (0.3f, 6.0f);
        std::vector<juce::Point<float>> points;
        // Points start up to 20 units left of the image and run past its 120-pixel width, stopping
        // below 140.
        for (float x = between (-20.0f, 20.0f); x < 140.0f; x += spacing)
            points.push_back ({ x, y + amplitude * std::sin (frequency * x + phase) });
        // Every fourth trial forces an opaque colour; the others keep whatever alpha the random
        // value gives.
        const auto colour = juce::Colour ((juce::uint32) random.nextInt() | (trial % 4 == 0 ? 0xff000000u : 0u));
        // Clips can reach past the image: x up to 59 plus a width up to 119 gives 178, beyond the
        // 120-pixel edge.
        const juce::Rectangle<int> clip (random.nextInt (60), random.nextInt (30), 20 + random.nextInt (100),
                                         10 + random.nextInt (50));

        auto expected = filledImage (format);
        {
            juce::Graphics g (expected);
            g.reduceClipRegion (clip);
            g.setColour (colour);
            g.strokePath (pathThrough (points),
                          juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        auto drawn = filledImage (format);
        {
            CoverageRaster raster;
            raster.begin (drawn.getBounds());
            raster.addMitredStroke (points.data(), (int) points.size(), thickness);
            juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readWrite);
            raster.blendInto (pixels, colour.getPixelARGB(), clip);
        }
        EXPECT_LE (largestDifference (expected, drawn), 2);
    }
}
