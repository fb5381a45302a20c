/*
 * Tests the shared drawing helpers: the font and gradient caches, liquid fills, panels, waves and
 * bubbles, French upper-casing, the animation clock and layer image sizes. The caches are shared
 * by every open editor, counted through openEditorCount and SharedPaintCacheUser, and freed when
 * the last user goes. The fixture saves and zeroes that count, empties the caches, then holds one
 * user for the test, so cache sizes start from nothing. Drawing tests render into small images and
 * read pixels back with the control test helpers, comparing against plain framework drawing where
 * a reference exists.
 */
#include "AllocationCounter.h"
#include "ControlTestSupport.h"

#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using controltest::isFullyTransparent;
using controltest::pixelAt;
using controltest::pixelNear;

namespace
{
// Every test runs as one open editor, so the shared caches are empty before and freed after.
class DrawingHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Other tests in this process may have drawn without an editor open: start from empty caches.
        countBefore = std::exchange (openEditorCount, 0);
        // A temporary user made and destroyed at once takes the count from 0 to 1 and back to 0,
        // which frees whatever the caches hold.
        SharedPaintCacheUser {};
        ASSERT_EQ (sharedPaintCacheSizes().fonts, 0);
        user = std::make_unique<SharedPaintCacheUser>();
    }

    void TearDown() override
    {
        // Releasing the fixture's user must bring the count back to 0; anything higher means a
        // test left a user open.
        user.reset();
        EXPECT_EQ (openEditorCount, 0);
        openEditorCount = countBefore;
    }

    std::unique_ptr<SharedPaintCacheUser> user;
    int countBefore = 0;
};

juce::Image transparentImage (int width, int height)
{
    // A cleared ARGB image, so any drawn pixel shows up as nonzero alpha.
    return juce::Image (juce::Image::ARGB, width, height, true);
}
} // namespace

TEST_F (DrawingHelpersTest, FontsCloserThanAHundredthShareOneEntry)
{
    // 8.505 is 0.005 from 8.5, inside a hundredth, so it returns the first entry with its height
    // of 8.5. 8.52 is 0.02 away and gets an entry of its own.
    const auto first = getCachedFont (8.5f, juce::Font::bold, 0.1f);
    const auto near = getCachedFont (8.505f, juce::Font::bold, 0.1f);
    EXPECT_EQ (sharedPaintCacheSizes().fonts, 1);
    EXPECT_FLOAT_EQ (near.getHeight(), 8.5f);
    EXPECT_EQ (near, first);

    const auto apart = getCachedFont (8.52f, juce::Font::bold, 0.1f);
    EXPECT_EQ (sharedPaintCacheSizes().fonts, 2);
    EXPECT_FLOAT_EQ (apart.getHeight(), 8.52f);
}

TEST_F (DrawingHelpersTest, FontsDifferingInStyleOrKerningAreSeparateEntries)
{
    const auto plain = getCachedFont (9.5f, juce::Font::plain, 0.1f);
    const auto bold = getCachedFont (9.5f, juce::Font::bold, 0.1f);
    const auto kerned = getCachedFont (9.5f, juce::Font::bold, 0.16f);

    EXPECT_EQ (sharedPaintCacheSizes().fonts, 3);
    EXPECT_FALSE (plain.isBold());
    EXPECT_TRUE (bold.isBold());
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.1f);
    EXPECT_FLOAT_EQ (kerned.getExtraKerningFactor(), 0.16f);
    // Capacity is already 64 or more with only three entries in use.
    EXPECT_GE (sharedPaintCacheSizes().fontCapacity, 64);
}

TEST_F (DrawingHelpersTest, CachedFontsAndRebuiltPathsAllocateNothing)
{
    // Warm-up outside the scope: the font entry and the liquid's paths are created here, so the
    // measured calls below only reuse them.
    getCachedFont (10.5f, juce::Font::bold);
    auto image = transparentImage (40, 40);
    juce::Graphics g (image);
    g.reduceClipRegion (juce::Rectangle<int>()); // builds the liquid's paths without filling them
    const juce::Rectangle<float> area { 0.0f, 0.0f, 40.0f, 40.0f };
    drawLiquidFill (g, area, 0.5f, 1.0f, 0.3f, Palette::accent, Palette::teal, 2.2f);

    AllocationScope scope;
    const auto font = getCachedFont (10.5f, juce::Font::bold);
    // Different arguments from the warm-up call, so rebuilding the paths with new shapes must also
    // allocate nothing.
    drawLiquidFill (g, area, 0.7f, 2.0f, 0.3f, Palette::accent, Palette::teal, 1.2f);
    EXPECT_EQ (scope.count(), 0);
    // The first scratch path holds the rebuilt shape even though the empty clip let nothing be
    // filled.
    EXPECT_FALSE (scratchPaths()[0].isEmpty());
}

TEST_F (DrawingHelpersTest, ToUpperFrenchKeepsAccentedCapitals)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { u8"Écartement", u8"ÉCARTEMENT" },
        { u8"Éq. aigu", u8"ÉQ. AIGU" },
        { u8"Mineur mélodique", u8"MINEUR MÉLODIQUE" },
        { u8"è ê à â ç ù û î ô", u8"È Ê À Â Ç Ù Û Î Ô" },
        { u8"Durée", u8"DURÉE" },
        { "", "" },
    };

    // The last case checks that an empty string comes back empty.
    for (const auto& c : cases)
        EXPECT_EQ (toUpperFrench (juce::String::fromUTF8 (c.in)), juce::String::fromUTF8 (c.out)) << c.in;
}

TEST_F (DrawingHelpersTest, CachesLiveUntilTheLastEditorCloses)
{
    // Together with the fixture's user, two users are now open.
    auto second = std::make_unique<SharedPaintCacheUser>();
    EXPECT_EQ (openEditorCount, 2);

    auto image = transparentImage (60, 60);
    {
        juce::Graphics g (image);
        getCachedFont (10.0f);
        drawPanel (g, { 5.0f, 5.0f, 50.0f, 50.0f }, 8.0f);
        drawLiquidFill (g, { 0.0f, 0.0f, 60.0f, 60.0f }, 0.5f, 1.0f, 0.0f, Palette::accent, Palette::teal, 1.2f);
    }

    // Closing one of two users keeps the caches, so the drawing above must still show one font,
    // two gradient slots and one non-empty path.
    second.reset();
    EXPECT_EQ (openEditorCount, 1);
    const auto kept = sharedPaintCacheSizes();
    EXPECT_EQ (kept.fonts, 1);
    EXPECT_EQ (kept.gradientSlotsInUse, 2);
    EXPECT_EQ (kept.nonEmptyPaths, 1);

    // Closing the last user frees every cache, font capacity included, and resets each scratch
    // path to non-zero winding.
    user.reset();
    EXPECT_EQ (openEditorCount, 0);
    const auto freed = sharedPaintCacheSizes();
    EXPECT_EQ (freed.fonts, 0);
    EXPECT_EQ (freed.fontCapacity, 0);
    EXPECT_EQ (freed.gradientSlotsInUse, 0);
    EXPECT_EQ (freed.nonEmptyPaths, 0);
    for (auto& path : scratchPaths())
        EXPECT_TRUE (path.isUsingNonZeroWinding());

    // A stray release with no editor open leaves the count at zero.
    releaseSharedPaintCaches();
    EXPECT_EQ (openEditorCount, 0);
}

TEST_F (DrawingHelpersTest, GradientSlotIsReusedWithTheLatestColours)
{
    auto image = transparentImage (20, 20);
    juce::Graphics g (image);

    // Slot 3 is written twice. The second call replaces the colours rather than taking a new slot,
    // and the fill shows the later blue exactly, with a tolerance of 0.
    setCachedGradientFill (g, 3, juce::Colours::red, { 0.0f, 0.0f }, juce::Colours::red, { 0.0f, 20.0f }, false);
    setCachedGradientFill (g, 3, juce::Colours::blue, { 0.0f, 0.0f }, juce::Colours::blue, { 0.0f, 20.0f }, false);
    EXPECT_EQ (sharedPaintCacheSizes().gradientSlotsInUse, 1);

    g.fillAll();
    EXPECT_TRUE (pixelNear (image, 10, 10, juce::Colours::blue, 0)) << controltest::describePixel (image, 10, 10);
}

TEST_F (DrawingHelpersTest, RadialGradientReachesTheSecondColourAtTheSecondPointsDistance)
{
    auto image = transparentImage (101, 101);
    juce::Graphics g (image);
    // Radial from the centre, with the second point 40 units to the right, so the radius is 40.
    // The pixels checked 42 units down and 42 units right lie past it and must be black.
    setCachedGradientFill (g, 0, juce::Colours::white, { 50.0f, 50.0f }, juce::Colours::black, { 90.0f, 50.0f }, true);
    g.fillAll();

    EXPECT_TRUE (pixelNear (image, 50, 50, juce::Colours::white, 8));
    EXPECT_TRUE (pixelNear (image, 50, 92, juce::Colours::black, 8)) << controltest::describePixel (image, 50, 92);
    EXPECT_TRUE (pixelNear (image, 92, 50, juce::Colours::black, 8));
}

TEST_F (DrawingHelpersTest, LiquidBelowItsThresholdOrNotANumberDrawsNothing)
{
    // Zero, a level too small to show, a negative level, NaN and infinity must all leave the image
    // untouched.
    const float levels[] = { 0.0f, 0.001f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity() };

    for (float level : levels)
    {
        auto image = transparentImage (40, 40);
        juce::Graphics g (image);
        drawLiquidFill (g, { 0.0f, 0.0f, 40.0f, 40.0f }, level, 0.0f, 0.0f, Palette::accent, Palette::teal, 0.0f);
        EXPECT_TRUE (isFullyTransparent (image)) << level;
    }
}

TEST_F (DrawingHelpersTest, LiquidJustAboveItsThresholdHugsTheBottom)
{
    auto image = transparentImage (40, 40);
    {
        juce::Graphics g (image);
        drawLiquidFill (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 0.0011f, 0.0f, 0.0f, Palette::accent, Palette::accent, 0.0f);
    }

    // Rows 20 and 38 lie well above a surface this low and stay empty.
    EXPECT_EQ (pixelAt (image, 20, 20).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 20, 38).getAlpha(), 0);
    // The surface sits 0.044 units above the bottom edge: the last row is barely touched.
    EXPECT_LT (pixelAt (image, 20, 39).getAlpha(), 40);
}

TEST_F (DrawingHelpersTest, LiquidLayersStackToTheirColourBelowTheSurface)
{
    auto image = transparentImage (40, 40);
    {
        juce::Graphics g (image);
        // Half of the 40-unit height puts the surface at y 20, so row 10 lies above it and row 30
        // below.
        drawLiquidFill (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 0.5f, 0.0f, 0.0f, Palette::accent, Palette::accent, 0.0f);
    }

    EXPECT_EQ (pixelAt (image, 20, 10).getAlpha(), 0);
    // An opaque top colour: the first layer alone covers everything below the flat surface.
    EXPECT_TRUE (pixelNear (image, 20, 30, Palette::accent, 1)) << controltest::describePixel (image, 20, 30);
}

TEST_F (DrawingHelpersTest, PanelFillsFaintlyWithASheenOnTop)
{
    juce::Image image (juce::Image::RGB, 120, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        drawPanel (g, { 10.0f, 10.0f, 100.0f, 80.0f }, 8.0f);
    }

    // Below the sheen: white at alpha 9 over black.
    EXPECT_TRUE (pixelNear (image, 60, 70, juce::Colour::greyLevel (9.0f / 255.0f), 1))
        << controltest::describePixel (image, 60, 70);
    // At the very top the sheen adds white at alpha 10 on top of that.
    EXPECT_GT (pixelAt (image, 60, 12).getRed(), pixelAt (image, 60, 70).getRed() + 5);
    // Outside the panel nothing is drawn.
    EXPECT_TRUE (pixelNear (image, 5, 5, juce::Colours::black, 0));
}

TEST_F (DrawingHelpersTest, EmptyOrNonFiniteAreasDrawNothing)
{
    // Zero width, zero height, negative width and NaN width; each helper below must draw nothing
    // for any of them.
    const juce::Rectangle<float> areas[] = {
        { 0.0f, 0.0f, 0.0f, 30.0f },
        { 0.0f, 0.0f, 30.0f, 0.0f },
        { 0.0f, 0.0f, -5.0f, 30.0f },
        { 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 30.0f },
    };

    for (const auto& area : areas)
    {
        auto image = transparentImage (40, 40);
        juce::Graphics g (image);
        drawPanel (g, area, 8.0f);
        drawBubbles (g, area);
        drawWaves (g, area);
        drawLiquidFill (g, area, 0.5f, 0.0f, 0.0f, Palette::accent, Palette::teal, 1.0f);
        EXPECT_TRUE (isFullyTransparent (image)) << area.toString();
    }
}

TEST_F (DrawingHelpersTest, WavesCoverTheWholeClipWithTheirBackground)
{
    juce::Image image (juce::Image::RGB, 200, 100, true);
    {
        juce::Graphics g (image);
        // A red backdrop: after the waves, corner and centre pixels must be dark and lean to blue
        // and green, so none of the red shows through.
        g.fillAll (juce::Colours::red);
        drawWaves (g, image.getBounds().toFloat());
        drawBubbles (g, image.getBounds().toFloat());
    }

    for (auto point : { juce::Point<int> (0, 0), juce::Point<int> (199, 99), juce::Point<int> (100, 50) })
    {
        const auto p = pixelAt (image, point.x, point.y);
        EXPECT_LT (p.getRed(), 80) << point.toString();
        EXPECT_GT (p.getBlue() + p.getGreen(), p.getRed()) << point.toString();
    }
}

TEST_F (DrawingHelpersTest, WavesMatchTheirPlainDrawing)
{
    // The waves as their description reads: background, the glow over the whole area, four bands.
    const auto reference = [] (juce::Graphics& g, float width, float height, float t) {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff08202b), 0.0f, 0.0f, juce::Colour (0xff02080c), 0.0f,
                                                 height, false));
        g.fillAll();
        // The glow's centre drifts across the width as time passes. At t 0 it sits at half the
        // width, x 200 for a 400-unit area.
        const float gx = (0.35f * std::sin (0.07f * t) + 0.5f) * width;
        g.setGradientFill (juce::ColourGradient (Palette::accent.withAlpha ((juce::uint8) 26), gx, -40.0f,
                                                 Palette::accent.withAlpha ((juce::uint8) 0), gx + 320.0f, 140.0f,
                                                 true));
        g.fillRect (0.0f, 0.0f, width, height);
        for (int i = 0; i < 4; ++i)
        {
            const auto fi = (float) i;
            // Band i sits at 0.38 + 0.15·i of the height with amplitude 10 + 6·i. For i 3 at
            // height 200, y0 is 166 and a is 28.
            const float y0 = (0.38f + 0.15f * fi) * height, a = 10.0f + 6.0f * fi;
            const float k = 0.0065f + 0.0022f * fi, s = (0.18f + 0.07f * fi) * t;
            juce::Path band;
            band.startNewSubPath (0.0f, height);
            // Samples every 8 units out to width + 8, so the band reaches past the right edge
            // before it closes along the bottom.
            for (float x = 0.0f; x <= width + 8.0f; x += 8.0f)
                band.lineTo (x, y0 + a * std::sin (s + k * x + 1.9f * fi)
                                    + 0.4f * a * std::sin (2.7f * k * x - 1.6f * s + fi));
            band.lineTo (width + 8.0f, height);
            band.closeSubPath();
            g.setGradientFill (juce::ColourGradient (Palette::accent.withAlpha ((juce::uint8) 11), 0.0f, y0 - a,
                                                     Palette::teal.withAlpha ((juce::uint8) 0), 0.0f, height, false));
            g.fillPath (band);
        }
    };

    // The time of 2000 checks that large phases still match, and the 1.5 scale checks that
    // drawWaves follows the graphics transform.
    for (float t : { 0.0f, 13.0f, 40.0f, 2000.0f })
    {
        for (float scale : { 1.0f, 1.5f })
        {
            juce::Image expected (juce::Image::RGB, (int) (400 * scale), (int) (200 * scale), true);
            juce::Image actual (expected.getFormat(), expected.getWidth(), expected.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                reference (g, 400.0f, 200.0f, t);
            }
            {
                juce::Graphics g (actual);
                g.addTransform (juce::AffineTransform::scale (scale));
                drawWaves (g, { 0.0f, 0.0f, 400.0f, 200.0f }, t);
            }

            // Checks every third pixel in each direction to within 1 per channel. The expected
            // pixel's native ARGB is turned back into a Colour for pixelNear.
            for (int y = 0; y < actual.getHeight(); y += 3)
                for (int x = 0; x < actual.getWidth(); x += 3)
                    ASSERT_TRUE (pixelNear (actual, x, y, juce::Colour (pixelAt (expected, x, y).getNativeARGB()), 1))
                        << t << " at " << x << ", " << y << ": " << controltest::describePixel (actual, x, y)
                        << " instead of " << controltest::describePixel (expected, x, y);
        }
    }
}

TEST (AnimationTimeTest, IsTheCounterInSecondsBelowItsWrap)
{
    // Computed just before the call, so the two differ only by the time between them; the
    // 0.5-second tolerance allows for that.
    const double expected = std::fmod (juce::Time::getMillisecondCounterHiRes() * 0.001, 100000.0);
    const float t = animationTime();
    EXPECT_GE (t, 0.0f);
    EXPECT_LT (t, 100000.0f);
    EXPECT_NEAR (t, expected, 0.5);
}

TEST (LayerImageBoundsTest, RoundsAsTheFrameworksSnapshotsDo)
{
    // Sizes are scaled and rounded to the nearest pixel. For example, 470 × 0.7 gives 329, and 564
    // × 1.37 = 772.68 rounds up to 773.
    const struct
    {
        int w, h;
        float scale;
        int pw, ph;
    } cases[] = {
        { 1000, 470, 1.0f, 1000, 470 }, { 1000, 470, 2.0f, 2000, 940 },
        { 1000, 470, 0.7f, 700, 329 },  { 564, 268, 1.37f, 773, 367 }, // 772.68 and 367.16
        { 73, 66, 0.7f, 51, 46 },                                      // 51.1 and 46.2
        { 10, 10, 0.0f, 1, 1 },         { 0, 0, 2.0f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        // The position 5, 7 never shows in the result, which always starts at 0, 0. Zero scale,
        // zero size and NaN scale all give the 1 × 1 minimum.
        const auto bounds = layerImageBounds ({ 5, 7, c.w, c.h }, c.scale);
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.pw, c.ph)) << c.w << " x " << c.h << " at " << c.scale;
    }

    EXPECT_EQ (layerImageBounds ({ 0, 0, 10, 10 }, std::numeric_limits<float>::quiet_NaN()),
               juce::Rectangle<int> (1, 1));
}

TEST (LayerImageBoundsTest, MatchesTheSizeOfAComponentSnapshot)
{
    juce::Component component;
    for (auto size : { juce::Point<int> (1000, 470), juce::Point<int> (73, 66), juce::Point<int> (151, 37) })
    {
        component.setSize (size.x, size.y);
        for (float scale : { 0.7f, 1.0f, 1.25f, 1.37f, 1.5f, 2.0f })
        {
            // The framework's own snapshot at this scale gives the reference size for each case.
            const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
            EXPECT_EQ (layerImageBounds (component.getLocalBounds(), scale), image.getBounds())
                << size.toString() << " at " << scale;
        }
    }
}
