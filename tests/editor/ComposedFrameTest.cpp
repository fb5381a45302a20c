/*
 * Checks ComposedFrame pixel for pixel against a reference made by blending each laid image, in
 * order, straight over the backdrop with pixelLoops::blendArgbOverRgb. Each frame runs begin, with
 * a Graphics clipped and offset to the view, a PixelGrid at scale 1 and the backdrop, then one or
 * more lay calls, then end. Comparison covers only the view's bounds, and any difference fails.
 * The first test varies a list of sprites between frames. The second drives one PixelLayer through
 * each way it can change and lays every state eight times.
 */
#include "ImageDifference.h"
#include "look/ComposedFrame.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// A backdrop of noise, its pixels the screen's at scale 1.
struct NoiseBackdrop : BackdropPixels
{
    // A fixed seed gives the same noise each run. Setting the alpha byte keeps every pixel opaque,
    // so a misplaced or missing blend shows as a difference.
    NoiseBackdrop() : image (juce::Image::RGB, 120, 80, false)
    {
        juce::Random random (11);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    }
    // Returns the same image whatever scale is asked and reports a fixed composition count.
    const juce::Image& pixelsAt (float) const override { return image; }
    uint32_t getCompositionCount() const noexcept override { return 1; }
    juce::Image image;
};

// A ring plus a faint inner fill on a cleared, transparent image, so the sprite has opaque, partly
// transparent and empty pixels.
juce::Image sprite (juce::Colour colour, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.drawEllipse (1.5f, 1.5f, (float) size - 3.0f, (float) size - 3.0f, 2.0f);
    g.setColour (colour.withMultipliedAlpha (0.3f));
    g.fillEllipse (4.0f, 4.0f, 4.0f, 3.0f);
    return image;
}

// Sprites laid into a frame, at their places and opacities, some over the view's edge, show as each blended
// straight over the backdrop, each as itself however alike in size; one its owner let go is forgotten, and
// whatever takes its place lays as itself.
TEST (ComposedFrame, SpritesLayAsThemselves)
{
    const NoiseBackdrop backdrop;
    juce::Component view;
    view.setBounds (10, 6, 90, 60);
    const PixelGrid grid { 1.0f, {} };
    ComposedFrame frame;
    struct Laid
    {
        juce::Image image;
        juce::Point<int> at;
        float opacity;
    };
    const auto layAndCompare = [&] (const std::vector<Laid>& sprites) {
        juce::Image window (juce::Image::RGB, 120, 80, false), expected (juce::Image::RGB, 120, 80, false);
        {
            juce::Graphics g (window);
            // Sets the same clip and origin a component's paint would receive inside its window.
            g.reduceClipRegion (view.getBounds());
            g.setOrigin (view.getPosition());
            frame.begin (g, view, grid, &backdrop);
            ASSERT_TRUE (frame.isComposing());
            for (const auto& laid : sprites)
                frame.lay (laid.image, laid.at, laid.opacity);
            frame.end();
        }
        // The reference starts as a copy of the backdrop, since the view's bounds lie inside it.
        juce::Graphics (expected).drawImageAt (backdrop.image, 0, 0);
        // Opacity turns into a 0 to 255 alpha through a black colour, and the view's bounds clip
        // each blend as the frame's clip does.
        for (const auto& laid : sprites)
            ASSERT_TRUE (pixelLoops::blendArgbOverRgb (laid.image, expected, view.getPosition() + laid.at,
                                                       view.getBounds(),
                                                       juce::Colours::black.withAlpha (laid.opacity).getAlpha()));
        EXPECT_EQ (largestDifference (window, expected, view.getBounds()), 0);
    };

    // The sprite at x -4 crosses the view's left edge, and the 9 wide one at x 84 reaches 93, past
    // its 90 wide right edge.
    std::vector<Laid> sprites { { sprite (juce::Colour (0xc040b0f0), 22), { 5, 7 }, 1.0f },
                                { sprite (juce::Colour (0xfff0a030), 15), { -4, 50 }, 0.7f },
                                { sprite (juce::Colour (0x80ffffff), 9), { 84, 20 }, 0.25f },
                                { sprite (juce::Colour (0xff20f060), 22), { 40, 30 }, 1.0f } };
    // Lays one image twice, at another place and half opacity.
    sprites.push_back ({ sprites[0].image, { 12, 10 }, 0.5f });
    layAndCompare (sprites);
    // Records the frame's image memory while it still holds the sprite about to be removed.
    const auto holding = frame.imageBytes();

    sprites.erase (sprites.begin() + 1);
    layAndCompare (sprites);
    // Less memory after the next frame shows the frame let go of what it kept for the removed
    // image.
    EXPECT_LT (frame.imageBytes(), holding);

    for (int i = 0; i < 4; ++i)
    {
        // New images of the same sizes as before must each be laid as themselves, not confused
        // with earlier ones kept by size.
        sprites[1].image = sprite (juce::Colour::fromHSV ((float) i / 4.0f, 0.8f, 0.9f, 1.0f), 15);
        sprites[2].image = sprite (juce::Colour::fromHSV ((float) i / 4.0f + 0.5f, 0.5f, 0.7f, 0.6f), 9);
        layAndCompare (sprites);
    }
}
// A layer laid unchanged many times (and so kept by the frame), then changed through each of its ways
// (drawn in some pixels, mended from another, prepared again, swapped for another), lays each time as
// itself, at full opacity and fading.
TEST (ComposedFrame, ALayerLaidOftenThenChangedLaysAsChanged)
{
    const NoiseBackdrop backdrop;
    juce::Component view;
    view.setBounds (10, 6, 90, 60);
    const PixelGrid grid { 1.0f, {} };
    // In view coordinates, inset 4 from each edge.
    const auto area = view.getLocalBounds().toFloat().reduced (4.0f);
    PixelLayer layer, other;
    layer.prepare (grid, area);
    other.prepare (grid, area);
    {
        const auto g = other.draw();
        g->setColour (juce::Colour (0xff30a050));
        g->fillRect (area);
    }
    // A null list redraws the whole layer; otherwise drawing is limited to the listed pixels.
    const auto drawSome = [&] (juce::Colour colour, const juce::RectangleList<int>* pixels) {
        const auto g = layer.draw (pixels);
        g->setColour (colour);
        g->fillEllipse (area.reduced (6.0f, 3.0f));
        g->setColour (colour.withMultipliedAlpha (0.4f));
        g->fillRect (area.withWidth (20.0f));
    };
    ComposedFrame frame;
    const auto layAndCompare = [&] (float opacity) {
        // Eight frames per state: laying an unchanged layer repeatedly lets the frame keep it, and
        // every later change must still show.
        for (int time = 0; time < 8; ++time)
        {
            juce::Image window (juce::Image::RGB, 120, 80, false), expected (juce::Image::RGB, 120, 80, false);
            {
                juce::Graphics g (window);
                g.reduceClipRegion (view.getBounds());
                g.setOrigin (view.getPosition());
                frame.begin (g, view, grid, &backdrop);
                ASSERT_TRUE (frame.isComposing());
                frame.lay (layer, opacity);
                frame.end();
            }
            juce::Graphics (expected).drawImageAt (backdrop.image, 0, 0);
            // The reference uses the layer's own image at its origin, offset by the view's
            // position.
            ASSERT_TRUE (pixelLoops::blendArgbOverRgb (layer.getImage(), expected,
                                                       view.getPosition() + layer.getOrigin(), view.getBounds(),
                                                       juce::Colours::black.withAlpha (opacity).getAlpha()));
            EXPECT_EQ (largestDifference (window, expected, view.getBounds()), 0) << time;
        }
    };

    drawSome (juce::Colour (0xffc04020), nullptr);
    layAndCompare (1.0f);
    layAndCompare (0.6f);
    const juce::RectangleList<int> some (juce::Rectangle<int> (20, 5, 14, 40));
    drawSome (juce::Colour (0xe02060c0), &some);
    layAndCompare (1.0f);
    // Mends a 9 pixel wide column of the layer from the other layer.
    layer.copyFrom (other, juce::RectangleList<int> (juce::Rectangle<int> (40, 0, 9, 60)));
    layAndCompare (0.3f);
    layer.prepare (grid, area.reduced (5.0f));
    drawSome (juce::Colour (0xfff0f0f0), nullptr);
    layAndCompare (1.0f);

    // Swapped with another changed as often, so counting the same generation (as the sea keeps its chords'
    // names for coming back).
    PixelLayer kept;
    kept.prepare (grid, area.reduced (5.0f));
    {
        const auto g = kept.draw();
        g->setColour (juce::Colour (0xff8020d0));
        g->fillEllipse (area);
    }
    // Each draw() call advances kept's generation until it equals layer's. After the swap, only
    // the layer's own identity can tell the frame its contents changed.
    while (kept.getGeneration() != layer.getGeneration())
        kept.draw();
    std::swap (kept, layer);
    layAndCompare (1.0f);
}
} // namespace
