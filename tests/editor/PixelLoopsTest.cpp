#include "ImageDifference.h"
#include "look/PixelLoops.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A small picture with every kind of neighbour: gradients both ways and some noise.
juce::Image variedImage (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);
    juce::Random random (7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto alpha =
                format == juce::Image::ARGB ? (juce::uint8) ((x * 37 + y * 11) % 256) : (juce::uint8) 255;
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 255 / width), (juce::uint8) (y * 255 / height),
                                            (juce::uint8) random.nextInt (256), alpha));
        }
    return image;
}

// The backdrop's stretch of its waves matches the framework's medium-quality (bilinear) drawing, for the
// whole fourfold stretch and for one a rounded size leaves a little off it, within two levels: the
// framework steps its sample positions along a row in 256ths of a pixel, this works each one out.
TEST (PixelLoops, StretchMatchesTheFrameworksMediumQuality)
{
    const struct
    {
        int fromWidth, fromHeight, toWidth, toHeight;
    } cases[] = { { 25, 12, 100, 48 }, { 43, 20, 171, 80 }, { 10, 10, 10, 10 } };
    for (const auto& c : cases)
    {
        const auto from = variedImage (juce::Image::RGB, c.fromWidth, c.fromHeight);
        juce::Image ours (juce::Image::RGB, c.toWidth, c.toHeight, true);
        ASSERT_TRUE (pixelLoops::BilinearStretch().apply (from, ours));
        juce::Image framework (juce::Image::RGB, c.toWidth, c.toHeight, true);
        {
            juce::Graphics g (framework);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImageTransformed (from, juce::AffineTransform::scale ((float) c.toWidth / (float) c.fromWidth,
                                                                        (float) c.toHeight / (float) c.fromHeight));
        }
        EXPECT_LE (largestDifference (ours, framework), 2) << c.toWidth;
    }
}

// Where the stretch samples: pixel centres, in 256ths, edges clamped.
struct StretchSample
{
    int low, high, weight;
};

StretchSample stretchSample (int target, int sourceSize, int targetSize)
{
    const auto at = (int) std::floor (((target + 0.5) * sourceSize / targetSize - 0.5) * 256.0 + 0.5);
    if (at < 0)
        return { 0, 0, 0 };
    if ((at >> 8) >= sourceSize - 1)
        return { sourceSize - 1, sourceSize - 1, 0 };
    return { at >> 8, (at >> 8) + 1, at & 255 };
}

// However the stretch splits its arithmetic, each pixel is the two-way weighted sum of its four source
// pixels, rounded, as the framework works out each one: across and down in 256ths, then
// (sum + 0x8000) >> 16.
TEST (PixelLoops, StretchIsTheWeightedSumRounded)
{
    const struct
    {
        int fromWidth, fromHeight, toWidth, toHeight;
    } cases[] = { { 25, 12, 100, 48 }, { 60, 30, 137, 91 }, { 50, 40, 30, 20 }, { 7, 3, 8, 13 } };
    pixelLoops::BilinearStretch stretch;
    for (const auto& c : cases)
    {
        const auto from = variedImage (juce::Image::RGB, c.fromWidth, c.fromHeight);
        juce::Image ours (juce::Image::RGB, c.toWidth, c.toHeight, true);
        ASSERT_TRUE (stretch.apply (from, ours));
        int wrong = 0;
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < c.toWidth; ++x)
            {
                const auto across = stretchSample (x, c.fromWidth, c.toWidth);
                const auto down = stretchSample (y, c.fromHeight, c.toHeight);
                const auto channel = [&] (int sourceY, int which) {
                    const auto left = from.getPixelAt (across.low, sourceY),
                               right = from.getPixelAt (across.high, sourceY);
                    const auto of = [which] (juce::Colour colour) {
                        return which == 0 ? colour.getRed() : which == 1 ? colour.getGreen() : colour.getBlue();
                    };
                    return (256 - across.weight) * of (left) + across.weight * of (right);
                };
                const auto shown = ours.getPixelAt (x, y);
                for (int which = 0; which < 3; ++which)
                {
                    const auto sum =
                        (256 - down.weight) * channel (down.low, which) + down.weight * channel (down.high, which);
                    const int expected = (sum + 0x8000) >> 16;
                    const int got = which == 0 ? shown.getRed() : which == 1 ? shown.getGreen() : shown.getBlue();
                    wrong += got != expected ? 1 : 0;
                }
            }
        EXPECT_EQ (wrong, 0) << c.toWidth << " x " << c.toHeight;
    }
}

// The panels and texts blend over the backdrop exactly as the framework draws them there.
TEST (PixelLoops, BlendOverMatchesTheFrameworksDrawing)
{
    const auto layer = variedImage (juce::Image::ARGB, 37, 23);
    auto ours = variedImage (juce::Image::RGB, 37, 23);
    auto framework = ours.createCopy();
    ASSERT_TRUE (pixelLoops::blendOver (layer, ours));
    juce::Graphics (framework).drawImageAt (layer, 0, 0);
    EXPECT_EQ (largestDifference (ours, framework), 0);
    auto notRgb = layer.createCopy();
    EXPECT_FALSE (pixelLoops::blendOver (layer, notRgb));
}

// A layer like the backdrop's static one: clear, with runs of one colour shorter than, as long as and
// longer than the blend's sixteen pixels, an opaque one, and anti-aliased edges.
juce::Image panelsLayer()
{
    juce::Image layer (juce::Image::ARGB, 61, 29, true);
    juce::Graphics g (layer);
    g.setColour (juce::Colour (0x80203040));
    g.fillRect (2, 1, 9, 6);
    g.fillRect (20, 1, 16, 6);
    g.setColour (juce::Colour (0xff102030));
    g.fillRect (40, 1, 19, 6);
    g.setColour (juce::Colour (0x40f0e0d0));
    g.fillRoundedRectangle (3.5f, 9.0f, 52.0f, 17.0f, 6.0f);
    g.setColour (juce::Colour (0xc0ffffff));
    g.drawLine (1.0f, 27.0f, 60.0f, 12.5f, 1.5f);
    return layer;
}

// The static layer kept as runs blends over the backdrop exactly as the framework draws the layer itself,
// and again the same after being taken from another layer.
TEST (PixelLoops, KeptLayerBlendsAsTheFrameworkDraws)
{
    pixelLoops::KeptLayer kept;
    for (const auto& layer : { variedImage (juce::Image::ARGB, 37, 23), panelsLayer() })
    {
        ASSERT_TRUE (kept.take (layer));
        auto ours = variedImage (juce::Image::RGB, layer.getWidth(), layer.getHeight());
        auto framework = ours.createCopy();
        ASSERT_TRUE (kept.blendOver (ours));
        juce::Graphics (framework).drawImageAt (layer, 0, 0);
        EXPECT_EQ (largestDifference (ours, framework), 0) << layer.getWidth();
        EXPECT_GT (kept.bytes(), (size_t) 0);
    }
    auto otherSize = variedImage (juce::Image::RGB, 60, 29);
    EXPECT_FALSE (kept.blendOver (otherSize));
    EXPECT_FALSE (kept.take (variedImage (juce::Image::RGB, 61, 29)));
    auto rgb = variedImage (juce::Image::RGB, 61, 29);
    EXPECT_FALSE (kept.blendOver (rgb));
}

// A layer mended from the one kept under it gets exactly its pixels, only where asked.
TEST (PixelLoops, CopyAreaCopiesOnlyTheArea)
{
    const auto from = variedImage (juce::Image::ARGB, 31, 17);
    juce::Image ours (juce::Image::ARGB, 31, 17, true);
    ours.clear (ours.getBounds(), juce::Colours::orange.withAlpha (0.5f));
    const auto before = ours.createCopy();
    const juce::Rectangle<int> area (3, 4, 11, 9);
    ASSERT_TRUE (pixelLoops::copyArea (from, ours, area));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x)
            EXPECT_EQ (ours.getPixelAt (x, y), (area.contains (x, y) ? from : before).getPixelAt (x, y))
                << x << ", " << y;
    auto rgb = variedImage (juce::Image::RGB, 31, 17);
    EXPECT_FALSE (pixelLoops::copyArea (from, rgb, area));
    EXPECT_FALSE (pixelLoops::copyArea (from, ours, area.withWidth (40)));
}

// A key's image laid into the keyboard's layer blends as the framework draws it there, clipped alike: rows
// narrower than the loop's chunk, one chunk exactly, and longer ones whose last chunk overlaps the one before.
TEST (PixelLoops, BlendArgbOverMatchesTheFrameworksDrawing)
{
    const auto image = variedImage (juce::Image::ARGB, 13, 29);
    const struct
    {
        juce::Point<int> at;
        juce::Rectangle<int> clip;
    } cases[] = { { { 30, -4 }, { 5, 2, 30, 20 } },
                  { { 2, 3 }, { 0, 0, 40, 30 } },
                  { { -3, 1 }, { 0, 0, 8, 30 } },
                  { { 20, 0 }, { 21, 5, 11, 12 } } };
    for (const auto& c : cases)
    {
        auto ours = variedImage (juce::Image::ARGB, 40, 30);
        auto framework = ours.createCopy();
        ASSERT_TRUE (pixelLoops::blendArgbOver (image, ours, c.at, c.clip));
        {
            juce::Graphics g (framework);
            g.reduceClipRegion (c.clip);
            g.drawImageAt (image, c.at.x, c.at.y);
        }
        EXPECT_EQ (largestDifference (ours, framework), 0) << c.at.toString() << " " << c.clip.toString();
    }
    auto rgb = variedImage (juce::Image::RGB, 40, 30);
    EXPECT_FALSE (pixelLoops::blendArgbOver (image, rgb, { 30, -4 }, { 5, 2, 30, 20 }));
}

// A layer laid into a view's RGB frame blends as the framework draws it there at the same opacity,
// clipped alike: over clear and opaque stretches (passed over, copied) and everything between.
TEST (PixelLoops, BlendArgbOverRgbMatchesTheFrameworksDrawing)
{
    auto layer = variedImage (juce::Image::ARGB, 200, 9);
    layer.clear ({ 0, 0, 70, 9 });
    layer.clear ({ 70, 0, 70, 9 }, juce::Colour (0xff2a6f80));
    for (const float opacity : { 1.0f, 0.995f, 0.6f, 0.1f })
    {
        SCOPED_TRACE (opacity);
        auto ours = variedImage (juce::Image::RGB, 210, 12);
        auto framework = ours.createCopy();
        const juce::Point<int> at (7, 2);
        const juce::Rectangle<int> clip (3, 0, 190, 10);
        const auto alpha = juce::Colours::black.withAlpha (opacity).getAlpha();
        ASSERT_TRUE (pixelLoops::blendArgbOverRgb (layer, ours, at, clip, alpha));
        {
            juce::Graphics g (framework);
            g.reduceClipRegion (clip);
            g.setOpacity (opacity);
            g.drawImageAt (layer, at.x, at.y);
        }
        EXPECT_EQ (largestDifference (ours, framework), 0);
    }
    auto argb = variedImage (juce::Image::ARGB, 40, 30);
    EXPECT_FALSE (pixelLoops::blendArgbOverRgb (layer, argb, {}, argb.getBounds()));
}
// A sprite like a bubble: a translucent ring round a clear middle, clear corners.
juce::Image bubbleLikeImage()
{
    juce::Image image (juce::Image::ARGB, 22, 21, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0x9040c0f0));
    g.drawEllipse (2.5f, 2.0f, 17.0f, 16.5f, 2.0f);
    g.setColour (juce::Colour (0x30ffffff));
    g.fillEllipse (6.0f, 5.0f, 5.0f, 4.0f);
    return image;
}

// An image like a key's: opaque, runs of one colour broken by a few pixels of several, with a translucent
// rounded panel and a clear corner.
juce::Image keysLikeLayer()
{
    juce::Image layer (juce::Image::ARGB, 90, 20, true);
    juce::Graphics g (layer);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xffe0e4f0), 0.0f, 0.0f, juce::Colour (0xff8090a0), 0.0f, 20.0f, false));
    g.fillRect (0, 0, 70, 20);
    g.setColour (juce::Colour (0xff203040));
    for (float x = 3.3f; x < 70.0f; x += 10.7f)
        g.fillRect (x, 0.0f, 1.4f, 20.0f);
    g.setColour (juce::Colour (0x6040c0f0));
    g.fillRoundedRectangle (40.5f, 3.0f, 45.0f, 12.0f, 4.0f);
    return layer;
}

// Drawn by the framework: `layer` over `under` at `at`, within `clip`, at `opacity`.
juce::Image drawnByTheFramework (const juce::Image& layer, const juce::Image& under, juce::Point<int> at,
                                 juce::Rectangle<int> clip, float opacity)
{
    auto framework = under.createCopy();
    juce::Graphics g (framework);
    g.reduceClipRegion (clip);
    g.setOpacity (opacity);
    g.drawImageAt (layer, at.x, at.y);
    return framework;
}

// A sprite kept as bytes lays as the framework draws the image itself, at any place, clip and opacity
// (each bubble has its own), with rows wider than the loop's block and clear, opaque and translucent
// pixels.
TEST (PixelLoops, KeptImageLaysAsTheFrameworkDraws)
{
    const struct
    {
        juce::Point<int> at;
        juce::Rectangle<int> clip;
    } places[] = { { { 0, 0 }, { 0, 0, 100, 40 } }, { { 7, 3 }, { 3, 0, 90, 30 } }, { { -5, 12 }, { 10, 14, 31, 9 } } };
    for (const auto& layer : { bubbleLikeImage(), variedImage (juce::Image::ARGB, 37, 23), keysLikeLayer() })
    {
        pixelLoops::KeptImage kept;
        ASSERT_TRUE (kept.take (layer));
        for (const auto& place : places)
            for (const float opacity : { 1.0f, 0.995f, 0.6f, 0.1f })
            {
                SCOPED_TRACE (juce::String (layer.getWidth()) + " at " + place.at.toString() + " in "
                              + place.clip.toString() + " opacity " + juce::String (opacity));
                auto ours = variedImage (juce::Image::RGB, 100, 40);
                const auto framework = drawnByTheFramework (layer, ours, place.at, place.clip, opacity);
                const auto alpha = juce::Colours::black.withAlpha (opacity).getAlpha();
                ASSERT_TRUE (kept.blendOver (ours, place.at, place.clip, alpha));
                // Below full opacity the framework's own blend differs by a level with the clip's form: held
                // to the one blendArgbOverRgb matches.
                auto direct = variedImage (juce::Image::RGB, 100, 40);
                ASSERT_TRUE (pixelLoops::blendArgbOverRgb (layer, direct, place.at, place.clip, alpha));
                EXPECT_EQ (largestDifference (ours, direct), 0);
                if (opacity == 1.0f)
                {
                    EXPECT_EQ (largestDifference (ours, framework), 0);
                    EXPECT_EQ (largestDifference (direct, framework), 0);
                }
            }
        EXPECT_GT (kept.bytes(), (size_t) 0);
        auto argb = variedImage (juce::Image::ARGB, 40, 30);
        EXPECT_FALSE (kept.blendOver (argb, {}, argb.getBounds()));
    }
    pixelLoops::KeptImage kept;
    EXPECT_FALSE (kept.take (variedImage (juce::Image::RGB, 20, 20)));
    auto rgb = variedImage (juce::Image::RGB, 40, 30);
    EXPECT_FALSE (kept.blendOver (rgb, {}, rgb.getBounds()));
}

// Rows of every length about the row loop's chunk, each stretch opaque, translucent or clear in turn, so
// that a copied or blended chunk ends against a clear one, the target's last pixel included: each pixel
// comes out as the framework draws it, and the pixels past the row stay as they were.
TEST (PixelLoops, BlendArgbOverRgbRowsOfEveryLength)
{
    for (const int width : { 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 50 })
        for (const int stretch : { 16, 5 })
        {
            SCOPED_TRACE (juce::String (width) + " in stretches of " + juce::String (stretch));
            auto layer = variedImage (juce::Image::ARGB, width, 3);
            for (int x = 0; x < width; x += stretch)
            {
                const juce::Rectangle<int> part (x, 0, stretch, 3);
                const int kind = (x / stretch) % 3;
                if (kind == 0)
                    layer.clear (part, juce::Colour (0xff306090));
                else if (kind == 2)
                    layer.clear (part);
            }
            auto ours = variedImage (juce::Image::RGB, width + 3, 5);
            const auto framework = drawnByTheFramework (layer, ours, { 1, 1 }, { 1, 1, width, 3 }, 1.0f);
            ASSERT_TRUE (pixelLoops::blendArgbOverRgb (layer, ours, { 1, 1 }, { 1, 1, width, 3 }));
            EXPECT_EQ (largestDifference (ours, framework), 0);
        }
}
} // namespace
