// A mostly clear layer blended only where its rows hold pixels must leave a frame as the framework's
// own drawing of the whole layer does, after the layer was mended piece by piece too.

#include "ImageDifference.h"
#include "LayerRuns.h"

#include <gtest/gtest.h>

namespace
{
juce::Image frameOfColours (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 3), (juce::uint8) (y * 2), (juce::uint8) (x ^ y)));
    return image;
}

// A ring, marks across it and an opaque disc: clear, partly covered and opaque pixels.
void drawMarks (juce::Image& layer, float shift)
{
    juce::Graphics g (layer);
    g.setColour (juce::Colours::aqua.withAlpha (0.3f));
    g.drawEllipse (layer.getBounds().toFloat().reduced (6.0f), 1.0f);
    g.setColour (juce::Colours::orange.withAlpha (0.7f));
    g.drawLine (10.0f + shift, 20.0f, 90.0f - shift, 70.0f + shift, 1.6f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (60.0f + shift, 12.0f, 14.0f, 14.0f);
}

// What the framework's drawing of the whole layer over the frame leaves in the areas.
juce::Image drawnWhole (const juce::Image& layer, const juce::RectangleList<int>& areas)
{
    auto frame = frameOfColours (layer.getWidth(), layer.getHeight());
    juce::Graphics g (frame);
    g.reduceClipRegion (areas);
    g.drawImageAt (layer, 0, 0);
    return frame;
}

juce::Image blendedByRuns (const juce::Image& layer, const LayerRuns& runs, const juce::RectangleList<int>& areas)
{
    auto frame = frameOfColours (layer.getWidth(), layer.getHeight());
    juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
    runs.blendInto (layer, pixels, areas);
    return frame;
}
} // namespace

TEST (LayerRuns, BlendLooksAsTheWholeLayerDrawnAfterEachMend)
{
    juce::Image layer (juce::Image::ARGB, 130, 96, true, juce::SoftwareImageType());
    drawMarks (layer, 0.0f);
    LayerRuns runs;
    runs.find (layer, juce::RectangleList<int> (layer.getBounds()));

    juce::RectangleList<int> repainted;
    repainted.add ({ 0, 0, 130, 30 });
    repainted.add ({ 20, 40, 77, 56 });
    EXPECT_EQ (largestDifference (blendedByRuns (layer, runs, repainted), drawnWhole (layer, repainted)), 0);

    // Mended where marks moved: cleared there, drawn again, and only those pieces looked at again.
    for (const float shift : { 9.0f, 17.0f })
    {
        SCOPED_TRACE (shift);
        juce::RectangleList<int> mended;
        mended.add ({ 5, 10, 100, 75 });
        mended.add ({ 55, 0, 40, 40 });
        for (const auto& piece : mended)
            layer.clear (piece);
        {
            juce::Image whole (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true, juce::SoftwareImageType());
            drawMarks (whole, shift);
            juce::Graphics g (layer);
            g.reduceClipRegion (mended);
            g.drawImageAt (whole, 0, 0);
        }
        runs.find (layer, mended);
        EXPECT_EQ (largestDifference (blendedByRuns (layer, runs, repainted), drawnWhole (layer, repainted)), 0);
        const juce::RectangleList<int> everything (layer.getBounds());
        EXPECT_EQ (largestDifference (blendedByRuns (layer, runs, everything), drawnWhole (layer, everything)), 0);
    }
}
