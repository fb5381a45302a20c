// A shape filled once over a clear image and laid down again later must leave the pixels a fill straight
// into the target leaves, wherever it is laid and whatever the target held.

#include "ImageDifference.h"
#include "KeptPixels.h"
#include "VariedTarget.h"

#include <gtest/gtest.h>

namespace
{
juce::Path dashedCurve()
{
    juce::Path curve;
    curve.startNewSubPath (6.3f, 40.2f);
    curve.quadraticTo (30.0f, 20.0f, 57.6f, 8.9f);
    juce::Path dashes;
    const float lengths[] { 5.0f, 4.0f };
    juce::PathStrokeType (1.3f).createDashedStroke (dashes, curve, lengths, 2);
    return dashes;
}
} // namespace

TEST (KeptPixels, LaidDownLooksAsTheShapeFilledStraightIntoTheTarget)
{
    const auto colour = juce::Colour (0xff36c6d3).withAlpha (0.57f);
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto shape = dashedCurve();
        const auto area = shape.getBounds()
                              .transformedBy (juce::AffineTransform::scale (scale))
                              .getSmallestIntegerContainer()
                              .expanded (1);
        juce::Image alone (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (alone);
            g.addTransform (juce::AffineTransform::scale (scale).translated (-area.getPosition().toFloat()));
            g.setColour (colour);
            g.fillPath (shape);
        }
        KeptPixels kept;
        kept.keep (alone, area.getPosition());
        EXPECT_FALSE (kept.isEmpty());

        // Laid over two pieces of the target only, as a layer mended there is.
        const int size = juce::roundToInt (70 * scale);
        juce::RectangleList<int> pieces;
        pieces.add ({ 0, 0, size / 2, size });
        pieces.add ({ size / 2 + 5, size / 3, size, size });
        auto straight = variedTarget (size, size), laid = straight.createCopy();
        {
            juce::Graphics g (straight);
            g.reduceClipRegion (pieces);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (colour);
            g.fillPath (shape);
        }
        {
            juce::Image::BitmapData pixels (laid, juce::Image::BitmapData::readWrite);
            kept.layInto (pixels, pieces);
        }
        EXPECT_EQ (largestDifference (laid, straight), 0);
    }
}
