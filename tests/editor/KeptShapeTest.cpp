// A kept shape filled again, whole or in part, must leave the very pixels the framework's own fill of the
// shape leaves: in one colour over RGB and ARGB images, translucent or opaque, and in one colour a row
// (a vertical gradient) over ARGB ones, wider than the runs it blends at a time.

#include "ImageDifference.h"
#include "KeptShape.h"
#include "VariedTarget.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr int width = 150, height = 48;

// Curved and straight sides, runs longer than a blend takes at a time, rows covered in part.
juce::Path shape()
{
    juce::Path path;
    path.addEllipse (2.3f, 3.6f, 141.2f, 18.7f);
    path.addRoundedRectangle (10.4f, 24.2f, 131.7f, 21.1f, 4.5f);
    return path;
}

const juce::ColourGradient gradient (juce::Colour (0xf0204a55), 0.0f, 2.0f, juce::Colour (0x3a1f4c57), 0.0f, 46.0f,
                                     false);

// The gradient's colour on each row, as the framework fills a column of the image with it.
std::vector<juce::PixelARGB> gradientRows()
{
    juce::Image column (juce::Image::ARGB, 1, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (column);
        g.setGradientFill (gradient);
        g.fillAll();
    }
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelARGB> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back (*reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (0, y)));
    return rows;
}

void copyArea (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData destination (to, juce::Image::BitmapData::writeOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy (destination.getPixelPointer (area.getX(), y), source.getPixelPointer (area.getX(), y),
                     (size_t) (area.getWidth() * source.pixelStride));
}

struct Fill
{
    juce::Image::PixelFormat format;
    juce::uint32 colour; // 0: the gradient
};
} // namespace

TEST (KeptShape, FillsLeaveTheFrameworksPixels)
{
    KeptShape kept;
    kept.prepare (shape(), {}, { width, height });
    const auto rows = gradientRows();
    const juce::Rectangle<int> part (37, 5, 71, 30);

    for (const auto fill : { Fill { juce::Image::RGB, 0xe6ffffff }, Fill { juce::Image::RGB, 0xff01070a },
                             Fill { juce::Image::ARGB, 0x4000e5cc }, Fill { juce::Image::ARGB, 0xff01070a },
                             Fill { juce::Image::ARGB, 0 } })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) fill.colour)
                      + (fill.format == juce::Image::RGB ? " RGB" : " ARGB"));
        for (const auto area : { juce::Rectangle<int> (width, height), part })
        {
            // The framework's fill of the whole shape, kept within the area.
            auto expected = variedTarget (width, height, fill.format);
            auto actual = expected.createCopy();
            auto filled = expected.createCopy();
            {
                juce::Graphics g (filled);
                if (fill.colour == 0)
                    g.setGradientFill (gradient);
                else
                    g.setColour (juce::Colour (fill.colour));
                g.fillPath (shape());
            }
            copyArea (filled, expected, area);
            {
                const juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
                if (fill.colour == 0)
                    kept.fill (pixels, area, rows);
                else
                    kept.fill (pixels, area, juce::Colour (fill.colour));
            }
            EXPECT_EQ (largestDifference (expected, actual), 0);
        }
    }
}
