/*
 * Checks prepareLayerImage, which gives a fully transparent ARGB image with the bounds
 * layerImageBounds works out for the area and scale. Called again at the same size, it keeps the
 * same pixel storage and clears it. A new scale changes the size, and an empty area still gives a
 * one-pixel image.
 */
#include "ControlTestSupport.h"

#include "look/DrawingHelpers.h"
#include "look/LayerImages.h"

#include <gtest/gtest.h>

using controltest::isFullyTransparent;

TEST (LayerImagesTest, SizesByTheSharedRuleAndReusesAnImageOfThatSize)
{
    const juce::Rectangle<int> area (4, 9, 73, 66);
    juce::Image image;
    prepareLayerImage (image, area, 1.37f);
    ASSERT_EQ (image.getBounds(), layerImageBounds (area, 1.37f));
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_TRUE (isFullyTransparent (image));

    image.clear (image.getBounds(), juce::Colours::red);
    const auto* pixels = image.getPixelData();
    prepareLayerImage (image, area, 1.37f);
    EXPECT_EQ (image.getPixelData(), pixels); // the same pixels, cleared
    EXPECT_TRUE (isFullyTransparent (image));

    prepareLayerImage (image, area, 2.0f);
    // The 73 x 66 area at scale 2 gives 146 x 132 at the origin, which is the area's size doubled.
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (146, 132));
    EXPECT_TRUE (isFullyTransparent (image));
}

TEST (LayerImagesTest, AnEmptyAreaStillGivesAUsableImage)
{
    juce::Image image;
    prepareLayerImage (image, {}, 2.0f);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (1, 1));
}
