#pragma once

// The cached layer images of the views: one way to size and reuse them. Message thread only.

#include <juce_graphics/juce_graphics.h>

// Makes `image` a cleared, transparent layer for `designArea` drawn at `scale`, sized by the window's
// one rounding rule (layerImageBounds). An image of that size already is cleared and kept.
void prepareLayerImage (juce::Image& image, juce::Rectangle<int> designArea, float scale);
