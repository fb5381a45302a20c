#pragma once

#include <juce_graphics/juce_graphics.h>

// The framework's software renderer for ARGB images (the window's, and layers), except for one common
// case. The framework lays a picture into an ARGB image pixel by pixel through its general blend (an
// opaque RGB picture into the window's image costs some 14 instructions a pixel). Here an image laid on
// whole pixels at full opacity, inside a clip of whole rectangles, is copied row by row instead: an RGB
// picture becomes the same opaque ARGB pixels, an ARGB one is copied where opaque, left out where empty
// and blended as the framework blends elsewhere. The bytes are the framework's; every other drawing
// goes to the framework unchanged. Solid rectangles of one opaque colour, which the framework also sets
// pixel by pixel, are filled row by row the same way. It reads the framework's rendering helpers (the
// saved state's transform, fill and clip regions): check it on a move to JUCE 8.
class RowCopyRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RowCopyRenderer (const juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& clip);

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override;
    void fillRect (const juce::Rectangle<int>& area, bool replaceContents) override;

    // The clip's rectangles in pixels counted from where the current origin lies, when the clip is whole
    // rectangles and the transform only scales by `scale` (pixels a unit) and moves the origin to a whole
    // pixel; false otherwise. What a painter asks instead of testing the clip area by area.
    bool getClipFromOrigin (float scale, juce::RectangleList<int>& rectangles) const;

private:
    bool copyOnWholePixels (const juce::Image& image, const juce::AffineTransform& transform);
    bool fillOnWholePixels (juce::Rectangle<int> area, bool replaceContents);
};
