// A faint stroke filled column by column must look as the framework's own stroke of the same line.

#include "ImageDifference.h"
#include "look/ColumnStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const juce::Colour background { 0xff0b2a33 };
const juce::Colour faintWhite = juce::Colours::white.withAlpha ((juce::uint8) 11);

juce::Image filledImage (juce::Image::PixelFormat format, juce::Colour colour = background)
{
    juce::Image image (format, 160, 70, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

// A gently waving line from left to right whose slope stays within `slope`, ending inside the image.
std::vector<juce::Point<float>> wave (float left, float right, float step, float y, float slope, float phase)
{
    std::vector<juce::Point<float>> points;
    const float amplitude = slope / 0.09f * 0.5f;
    for (float x = left; x <= right; x += step)
        points.push_back ({ x, y + amplitude * (std::sin (0.06f * x + phase) + 0.5f * std::sin (0.12f * x - phase)) });
    return points;
}

juce::Image frameworkStroke (juce::Image::PixelFormat format, const std::vector<juce::Point<float>>& points,
                             float thickness, juce::Colour colour, juce::Rectangle<int> clip, juce::Colour under)
{
    auto image = filledImage (format, under);
    juce::Path path;
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    return image;
}

juce::Image columnStroke (juce::Image::PixelFormat format, const std::vector<juce::Point<float>>& points,
                          float thickness, juce::Colour colour, juce::Rectangle<int> clip, juce::Colour under)
{
    auto image = filledImage (format, under);
    ColumnStroke stroke;
    stroke.set (points.data(), (int) points.size(), thickness, image.getBounds());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    stroke.blendInto (pixels, colour.getPixelARGB(), clip);
    return image;
}
} // namespace

TEST (ColumnStroke, AFaintWaterLineLooksAsTheFrameworksStroke)
{
    // Water lines at every thickness they take at one and two pixels a unit, at their steepest and
    // gentler, ending inside the image on both sides, under a clip that cuts them.
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const float thickness : { 2.0f, 2.8f, 3.6f, 5.6f, 7.2f })
            for (const float slope : { 0.1f, 0.36f })
                for (const float phase : { 0.0f, 1.3f, 2.9f, 4.4f })
                    for (const auto clip :
                         { juce::Rectangle<int> (0, 0, 160, 70), juce::Rectangle<int> (21, 5, 93, 40) })
                    {
                        SCOPED_TRACE (thickness);
                        SCOPED_TRACE (slope);
                        const auto points = wave (3.3f + phase, 151.0f, 8.0f, 35.4f, slope, phase);
                        const auto expected = frameworkStroke (format, points, thickness, faintWhite, clip, background);
                        const auto drawn = columnStroke (format, points, thickness, faintWhite, clip, background);
                        EXPECT_LE (largestDifference (expected, drawn), 1);
                    }
}

TEST (ColumnStroke, CoverageStaysWithinAnEighthOfTheSlopeOfTheExactArea)
{
    // Opaque white over black shows each pixel's coverage itself.
    for (const float thickness : { 2.0f, 3.6f, 7.2f })
        for (const float phase : { 0.0f, 1.3f, 2.9f, 4.4f })
        {
            SCOPED_TRACE (thickness);
            const auto points = wave (2.6f + phase, 150.0f, 8.0f, 34.7f, 0.36f, phase);
            const juce::Rectangle<int> all (0, 0, 160, 70);
            const auto expected =
                frameworkStroke (juce::Image::RGB, points, thickness, juce::Colours::white, all, juce::Colours::black);
            const auto drawn =
                columnStroke (juce::Image::RGB, points, thickness, juce::Colours::white, all, juce::Colours::black);
            // An eighth of the slope (0.36) is 11.5 of 255, with a level or two of the framework's own
            // rounding of the exact area.
            EXPECT_LE (largestDifference (expected, drawn), 14);
        }
}

TEST (ColumnStroke, ReachesOnlyWhereItIsSetAndSkipsWhatIsNotFinite)
{
    const auto points = wave (-20.0f, 190.0f, 8.0f, 35.0f, 0.3f, 0.7f);
    const juce::Rectangle<int> within (30, 0, 60, 70);
    ColumnStroke stroke;
    stroke.set (points.data(), (int) points.size(), 6.0f, within);
    EXPECT_TRUE (within.contains (stroke.getBounds()));

    auto image = filledImage (juce::Image::RGB, juce::Colours::black);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        stroke.blendInto (pixels, juce::Colours::white.getPixelARGB(), image.getBounds());
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (! within.contains (x, y))
            {
                ASSERT_EQ (image.getPixelAt (x, y), juce::Colours::black) << x << ", " << y;
            }
        }
    EXPECT_EQ (image.getPixelAt (60, 35), juce::Colours::white);

    // A point out of reach of any number leaves nothing to blend.
    auto broken = points;
    broken[5].y = std::numeric_limits<float>::quiet_NaN();
    stroke.set (broken.data(), (int) broken.size(), 6.0f, within);
    EXPECT_TRUE (stroke.getBounds().isEmpty());
    stroke.set (points.data(), (int) points.size(), std::numeric_limits<float>::infinity(), within);
    EXPECT_TRUE (stroke.getBounds().isEmpty());
}
