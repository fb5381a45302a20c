/*
 * Sizes a layer through layerImageBounds and clears an image of the same bounds in place, so
 * repeated preparation at one size keeps its allocation.
 */
#include "look/LayerImages.h"

#include "look/DrawingHelpers.h"

void prepareLayerImage (juce::Image& image, juce::Rectangle<int> designArea, float scale)
{
    const auto size = layerImageBounds (designArea, scale);
    if (image.isValid() && image.getBounds() == size)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
}
