// The row-copying renderer must leave exactly the bytes the framework's own renderer leaves, whatever image
// or rectangle it is given, wherever it lands and however the window is clipped; its quick copies and
// fills only change the cost.

#include "look/RowCopyRenderer.h"
#include "look/WindowRendererLook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// Premultiplied pixels in runs of opaque, empty and partly covered ones, as pictures and cached
// components hold.
juce::Image mixedPicture (juce::Image::PixelFormat format, int width, int height, juce::Random& random)
{
    // The last argument skips clearing the image, which is fine because the loops below set every
    // pixel of every row.
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;)
        {
            // Each run is 1 to 9 pixels of one kind: opaque (kind 0), fully empty (kind 1) or
            // partly covered with alpha 1 to 254 (kind 2). This gives a renderer both stretches it
            // could copy whole and edges it must blend.
            const auto run = 1 + random.nextInt (9);
            const auto kind = random.nextInt (3);
            // The run is cut off at the row's end, and x advances here, which is why the enclosing
            // loop has no increment of its own.
            for (int end = std::min (width, x + run); x < end; ++x)
            {
                const auto alpha = kind == 0 ? 255 : kind == 1 ? 0 : 1 + random.nextInt (254);
                const auto colour =
                    juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                  (juce::uint8) random.nextInt (256), (juce::uint8) alpha);
                // An RGB image has no alpha channel, so its colours are made opaque; only the ARGB
                // picture keeps the empty and partly covered runs.
                image.setPixelAt (x, y, format == juce::Image::RGB ? colour.withAlpha ((juce::uint8) 255) : colour);
            }
        }
    return image;
}

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    // Both images must share size and format, since only a's height, width and a's pixel stride
    // bound the comparison. Only width times stride bytes of each line are compared, so any
    // padding after a row is ignored.
    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (left.getLinePointer (y), right.getLinePointer (y), (size_t) (a.getWidth() * left.pixelStride))
            != 0)
            return false;
    return true;
}

using Drawing = std::function<void (juce::Graphics&, const juce::Image&)>;

// One drawing scenario, run once on the framework's renderer and once on the row-copying one.
struct Case
{
    const char* name;
    float scale;   // the window's physical scale (2 on a doubled screen)
    bool pathClip; // a clip the framework keeps as an edge table, not rectangles
    // Called with the Graphics that paintWindow has already scaled and clipped, together with the
    // picture.
    Drawing draw;
};

// A whole-pixel offset lets a renderer copy rows as they are, while a fractional offset forces
// resampling; the cases below try both and the borders between them.
void translateBy (juce::Graphics& g, const juce::Image& image, float x, float y)
{
    g.drawImageTransformed (image, juce::AffineTransform::translation (x, y));
}

// The offsets probe either side of whole pixels: 13 + 1/512 and 12.97 land just past and just
// short of a column, and 13.4, 7.6 falls between pixels. The negative offset and the offset of 70,
// 50 push the 53 by 37 picture over the window's edges.
const Case cases[] {
    { "whole pixels", 1.0f, false, [] (auto& g, auto& i) { translateBy (g, i, 13.0f, 7.0f); } },
    { "a 512th past whole pixels", 1.0f, false,
      [] (auto& g, auto& i) { translateBy (g, i, 13.0f + 1.0f / 512.0f, 7.0f); } },
    { "just short of whole pixels", 1.0f, false, [] (auto& g, auto& i) { translateBy (g, i, 12.97f, 6.99f); } },
    { "between pixels", 1.0f, false, [] (auto& g, auto& i) { translateBy (g, i, 13.4f, 7.6f); } },
    { "hanging off the corner", 1.0f, false, [] (auto& g, auto& i) { translateBy (g, i, -21.0f, -9.0f); } },
    { "hanging off the far edges", 1.0f, false, [] (auto& g, auto& i) { translateBy (g, i, 70.0f, 50.0f); } },
    { "at half opacity", 1.0f, false,
      [] (auto& g, auto& i) {
    // Half opacity makes even the opaque pixels blend with what is underneath, so no row can be
    // copied as it stands.
    g.setOpacity (0.5f);
    translateBy (g, i, 3.0f, 4.0f);
     } },
    { "scaled", 1.0f, false,
      [] (auto& g, auto& i) { g.drawImageTransformed (i, juce::AffineTransform::scale (1.5f)); } },
    { "under an edge-table clip", 1.0f, true, [] (auto& g, auto& i) { translateBy (g, i, 5.0f, 5.0f); } },
    { "a doubled screen's whole pixels", 2.0f, false,
      [] (auto& g, auto& i) {
    // With the window scale of 2, the 0.5 scale brings the picture back to 1:1. Its origin lands
    // at device (6, 3.5): (6, 3.5) times 0.5 gives (3, 1.75), which the scale of 2 doubles.
    g.drawImageTransformed (i, juce::AffineTransform::translation (6.0f, 3.5f).scaled (0.5f));
     } },
    { "an opaque colour over everything", 1.0f, false, [] (auto& g, auto&) { g.fillAll (juce::Colour (0xff203a4b)); } },
    { "an opaque rectangle reaching out", 1.0f, false,
      [] (auto& g, auto&) {
    g.setColour (juce::Colour (0xff8a1c3d));
    // The rectangle runs past the window's left edge at -5 and below its 64-pixel bottom (9 + 80 =
    // 89), so the fill is cut by both the image and the repainted areas.
    g.fillRect (juce::Rectangle<int> (-5, 9, 70, 80));
     } },
    { "a translucent rectangle", 1.0f, false,
      [] (auto& g, auto&) {
    g.setColour (juce::Colour (0x808a1c3d));
    // An alpha of 0x80 makes this fill blend rather than overwrite.
    g.fillRect (juce::Rectangle<int> (5, 9, 70, 30));
     } },
    { "an opaque rectangle on a doubled screen", 2.0f, false,
      [] (auto& g, auto&) {
    g.setColour (juce::Colour (0xff8a1c3d));
    // At scale 2 this covers device pixels (6, 4) to (46, 34).
    g.fillRect (juce::Rectangle<int> (3, 2, 20, 15));
     } },
    { "an opaque rectangle under an edge-table clip", 1.0f, true,
      [] (auto& g, auto&) {
    g.setColour (juce::Colour (0xff8a1c3d));
    // Only the rows inside the ellipse are filled, and the pixels along its curve are partly
    // covered.
    g.fillRect (juce::Rectangle<int> (3, 2, 60, 45));
     } },
    };

// Both renderers get exactly the same calls in the same order, so any difference in bytes comes
// from the renderer alone. The scale is applied first, so the ellipse and the excluded hole are in
// logical units and scale with the window.
void paintWindow (juce::LowLevelGraphicsContext& context, const Case& c, const juce::Image& picture)
{
    juce::Graphics g (context);
    g.addTransform (juce::AffineTransform::scale (c.scale));
    if (c.pathClip)
    {
        juce::Path round;
        round.addEllipse (4.0f, 6.0f, 70.0f, 45.0f);
        g.reduceClipRegion (round);
    }
    // The hole makes the clip uneven even in the plain rectangle cases; at scale 2 it covers
    // device (60, 40, 18, 22).
    g.excludeClipRegion ({ 30, 20, 9, 11 });
    c.draw (g, picture);
}
} // namespace

TEST (RowCopyRenderer, LeavesTheFrameworksBytesForEveryPictureFillAndPlacement)
{
    // A fixed seed makes every picture, and so any failure, the same on each run.
    juce::Random random (77);
    // The window's repainted areas, apart and touching (within the image, as the window gives them).
    juce::RectangleList<int> repainted;
    // The first two areas touch at x = 42 (2 + 40), and the third stands apart; all three lie
    // within the 96 by 64 window image.
    repainted.add ({ 2, 3, 40, 25 });
    repainted.add ({ 42, 3, 17, 40 });
    repainted.add ({ 10, 44, 80, 20 });

    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        // The odd size of 53 by 37 keeps the picture's rows from lining up with any round width.
        const auto picture = mixedPicture (format, 53, 37, random);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (format == juce::Image::RGB ? " (RGB)" : " (ARGB)"));
            // A window image holding an earlier picture, as the window keeps between paints.
            const auto under = mixedPicture (juce::Image::ARGB, 96, 64, random);
            auto expected = under.createCopy();
            auto actual = under.createCopy();

            juce::LowLevelGraphicsSoftwareRenderer framework (expected, {}, repainted);
            paintWindow (framework, c, picture);
            RowCopyRenderer window (actual, {}, repainted);
            paintWindow (window, c, picture);

            // The test demands byte-for-byte equality, with no tolerance.
            EXPECT_TRUE (sameBytes (expected, actual));
        }
    }
}

// While a WindowRendererLook is held through the shared pointer, the component's look-and-feel
// hands out a RowCopyRenderer. After the last holder leaves the inner scope, the same call must
// return a context of another type.
TEST (RowCopyRenderer, IsWhatTheOutermostComponentPaintsWithWhileTheLookLives)
{
    juce::Component outermost;
    juce::Image target (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    {
        const juce::SharedResourcePointer<WindowRendererLook> look;
        const auto context = outermost.getLookAndFeel().createGraphicsContext (target, {}, juce::Rectangle<int> (8, 8));
        EXPECT_NE (dynamic_cast<RowCopyRenderer*> (context.get()), nullptr);
    }
    const auto context = outermost.getLookAndFeel().createGraphicsContext (target, {}, juce::Rectangle<int> (8, 8));
    EXPECT_EQ (dynamic_cast<RowCopyRenderer*> (context.get()), nullptr);
}
