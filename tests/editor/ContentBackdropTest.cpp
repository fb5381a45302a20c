#include "ContentLayout.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
class ContentBackdrop : public ::testing::Test
{
protected:
    ProcessorHarness harness;
    OpenWindow window { harness };
    MarivelContent& content() { return *window.content; }
    const ::ContentBackdrop& backdrop() { return content().getBackdrop(); }

    juce::Image paintAt (float scale)
    {
        return content().createComponentSnapshot (content().getLocalBounds(), true, scale);
    }
};

TEST_F (ContentBackdrop, LayersAreMadeAtThePhysicalScaleAndNeverBelowOne)
{
    struct Case
    {
        float scale;
        int width, height, waveWidth, waveHeight;
    };

    for (const auto c :
         { Case { 0.7f, 1000, 470, 250, 118 }, Case { 1.0f, 1000, 470, 250, 118 }, Case { 2.0f, 2000, 940, 500, 235 } })
    {
        paintAt (c.scale);
        EXPECT_EQ (backdrop().getBackgroundImage().getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.scale;
        EXPECT_EQ (backdrop().getStaticImage().getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.scale;
        EXPECT_EQ (backdrop().getWaveImage().getBounds(), juce::Rectangle<int> (c.waveWidth, c.waveHeight)) << c.scale;
        EXPECT_EQ (backdrop().getBackgroundImage().getFormat(), juce::Image::RGB);
        EXPECT_EQ (backdrop().getWaveImage().getFormat(), juce::Image::RGB);
        EXPECT_EQ (backdrop().getStaticImage().getFormat(), juce::Image::ARGB);
    }
}

// A rounded image size (587.5 rows at 1.25) must still cover the whole window: no seam of
// unpainted pixels at the right or bottom edge.
TEST_F (ContentBackdrop, FractionalScaleLeavesNoSeamAtTheEdges)
{
    for (const auto scale : { 1.25f, 1.3f, 1.7f })
    {
        juce::Image target (juce::Image::RGB, juce::roundToInt (1000 * scale), juce::roundToInt (470 * scale), true);
        target.clear (target.getBounds(), juce::Colours::magenta);
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            content().paintEntireComponent (g, false);
        }
        const auto isMagenta = [&] (int x, int y) { return target.getPixelAt (x, y) == juce::Colours::magenta; };

        for (int y = 0; y < target.getHeight(); ++y)
            ASSERT_FALSE (isMagenta (target.getWidth() - 1, y)) << scale << " right edge, row " << y;

        for (int x = 0; x < target.getWidth(); ++x)
            ASSERT_FALSE (isMagenta (x, target.getHeight() - 1)) << scale << " bottom edge, column " << x;
    }
}

TEST_F (ContentBackdrop, SmallScaleChangesKeepTheLayersLargerOnesRemakeThem)
{
    paintAt (1.5f);
    const auto staticDraws = backdrop().getStaticRenderCount();

    paintAt (1.505f);
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws);
    EXPECT_NEAR (backdrop().getBackgroundScale(), 1.5f, 0.001f);

    paintAt (1.52f);
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws + 1);
    EXPECT_NEAR (backdrop().getBackgroundScale(), 1.52f, 0.001f);
}

// A recompose at a scale a hair from the last (1.5 to 1.505) whose rounding still changes the layers' size
// (1500 to 1505 pixels wide) makes the panels and captions again at that size: they do not drop out.
TEST_F (ContentBackdrop, RecomposeAtANewRoundedSizeKeepsThePanels)
{
    paintAt (1.5f);
    const auto panelPixel = ContentLayout::controlPanel.getCentre();
    const auto before = backdrop().getBackgroundImage().getPixelAt (juce::roundToInt (1.5f * (float) panelPixel.x),
                                                                    juce::roundToInt (1.5f * (float) panelPixel.y));
    content().showTab (1); // the backdrop is composed again at the next paint
    paintAt (1.505f);
    const auto& composed = backdrop().getBackgroundImage();
    ASSERT_EQ (composed.getWidth(), 1505);
    EXPECT_EQ (backdrop().getStaticImage().getBounds(), composed.getBounds());
    const auto after = composed.getPixelAt (juce::roundToInt (1.505f * (float) panelPixel.x),
                                            juce::roundToInt (1.505f * (float) panelPixel.y));
    EXPECT_NEAR (after.getBrightness(), before.getBrightness(), 0.02f);
}

TEST_F (ContentBackdrop, TabChangeRecomposesWithoutRedrawingTheStaticLayer)
{
    paintAt (1.0f);
    const auto staticDraws = backdrop().getStaticRenderCount();
    content().showTab (1);
    EXPECT_TRUE (backdrop().isBackgroundDirty());
    paintAt (1.0f);
    EXPECT_FALSE (backdrop().isBackgroundDirty());
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws);
}

TEST_F (ContentBackdrop, TickRecomposesAtItsRateAndPaintsBetweenFromTheCache)
{
    window.settleViews();
    window.tick();
    paintAt (1.0f);
    const auto staticDraws = backdrop().getStaticRenderCount();
    window.tick(); // 16 ms later: no full repaint due
    EXPECT_FALSE (backdrop().isBackgroundDirty());

    window.sources.now += 0.3; // past the idle interval
    window.tick();
    EXPECT_TRUE (backdrop().isBackgroundDirty());
    paintAt (1.0f);
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws);
}

TEST_F (ContentBackdrop, NewScaleHeaderRedrawsTheStaticLayer)
{
    paintAt (1.0f);
    const auto staticDraws = backdrop().getStaticRenderCount();
    content().getAnalyseButton().onClick(); // detection starts: the header becomes the count, in warm
    harness.run (64);
    window.tick();
    paintAt (1.0f);
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws + 1);

    // The same header again draws nothing new.
    window.tick();
    paintAt (1.0f);
    EXPECT_EQ (backdrop().getStaticRenderCount(), staticDraws + 1);
}

TEST_F (ContentBackdrop, KeptImagesAreReusedWhenTheirSizeIsUnchanged)
{
    paintAt (1.0f);
    const auto* background = backdrop().getBackgroundImage().getPixelData();
    const auto* wave = backdrop().getWaveImage().getPixelData();
    content().showTab (2);
    paintAt (1.0f);
    EXPECT_EQ (backdrop().getBackgroundImage().getPixelData(), background);
    EXPECT_EQ (backdrop().getWaveImage().getPixelData(), wave);
    EXPECT_GE (backdrop().imageBytes(), (size_t) (1000 * 470 * 3 + 1000 * 470 * 4 + 250 * 118 * 3));
}

// However the backdrop is drawn (tile by tile where its pixels are the window's, whole where it is
// scaled), the window shows the composed layer as drawing it whole would, under the whole window or a few
// small repainted areas.
TEST (ContentBackdropDrawing, ShowsTheComposedLayerAsDrawingItWholeWould)
{
    SharedPaintCacheUser cacheUser;
    ::ContentBackdrop backdrop;
    const ::ContentBackdrop::Texts texts { "v1.0", "GAMMES", false, ContentLayout::sea };
    juce::RectangleList<int> smallAreas;
    for (const auto area : { juce::Rectangle<int> (14, 10, 36, 26), { 196, 192, 564, 70 }, { 12, 262, 176, 180 } })
        smallAreas.add (area);

    for (const float scale : { 0.7f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto width = juce::roundToInt (designWidth * scale), height = juce::roundToInt (designHeight * scale);
        const auto paintInto = [&] (juce::Image& target, const juce::RectangleList<int>* areas, bool whole) {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (areas != nullptr)
                g.reduceClipRegion (*areas);
            if (! whole)
                return backdrop.paint (g, texts);
            const auto layer = backdrop.getBackgroundImage();
            g.drawImageTransformed (layer,
                                    juce::AffineTransform::scale ((float) designWidth / (float) layer.getWidth(),
                                                                  (float) designHeight / (float) layer.getHeight()));
        };

        juce::Image shown (juce::Image::RGB, width, height, true), expected (juce::Image::RGB, width, height, true),
            shownInAreas (juce::Image::RGB, width, height, true);
        paintInto (shown, nullptr, false); // composes the layer
        paintInto (expected, nullptr, true);
        paintInto (shownInAreas, &smallAreas, false);

        // The title wave is drawn live over the layer: it is left out.
        const auto titleWave = ContentLayout::titleWave.toFloat()
                                   .transformedBy (juce::AffineTransform::scale (scale))
                                   .getSmallestIntegerContainer()
                                   .expanded (2);
        int largest = 0, largestInAreas = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (titleWave.contains (x, y))
                    continue;
                const auto difference = [&] (const juce::Image& image) {
                    const auto p = image.getPixelAt (x, y), q = expected.getPixelAt (x, y);
                    return std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()) });
                };
                largest = std::max (largest, difference (shown));
                const auto design = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f) / scale;
                if (smallAreas.containsPoint (design.toInt())
                    && smallAreas.containsPoint ((design + juce::Point<float> (1.0f, 1.0f)).toInt())
                    && smallAreas.containsPoint ((design - juce::Point<float> (1.0f, 1.0f)).toInt()))
                    largestInAreas = std::max (largestInAreas, difference (shownInAreas));
            }
        EXPECT_EQ (largest, 0);
        // Scaled, the framework steps through the image from where each clipped span starts, which may
        // round a sample one level differently.
        EXPECT_LE (largestInAreas, scale < 1.0f ? 1 : 0);
    }
}
// Once the static layer is drawn again (new texts, the sea panel elsewhere), every recompose lays that
// layer as it now is: wherever it covers the backdrop, the backdrop shows at least its colour and at most
// its colour over white.
TEST (ContentBackdropDrawing, RecomposeLaysTheStaticLayerAsLastDrawn)
{
    SharedPaintCacheUser cacheUser;
    ::ContentBackdrop backdrop;
    juce::Image target (juce::Image::RGB, designWidth, designHeight, true);
    const auto paintWith = [&] (const ::ContentBackdrop::Texts& texts) {
        juce::Graphics g (target);
        backdrop.paint (g, texts);
    };
    paintWith ({ "v1.0", "GAMMES", false, ContentLayout::sea });
    const ::ContentBackdrop::Texts changed { "v2.0", "12 NOTES", true, ContentLayout::sea.reduced (20) };
    backdrop.invalidateAll();
    paintWith (changed);
    const auto draws = backdrop.getStaticRenderCount();
    backdrop.invalidateBackground();
    paintWith (changed); // recomposed, the static layer kept
    ASSERT_EQ (backdrop.getStaticRenderCount(), draws);

    const auto layer = backdrop.getStaticImage(), background = backdrop.getBackgroundImage();
    ASSERT_EQ (layer.getBounds(), background.getBounds());
    const juce::Image::BitmapData over (layer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData under (background, juce::Image::BitmapData::readOnly);
    int outside = 0, covered = 0;
    for (int y = 0; y < over.height; ++y)
        for (int x = 0; x < over.width; ++x)
        {
            const auto& colour = *reinterpret_cast<const juce::PixelARGB*> (over.getPixelPointer (x, y));
            const auto& shown = *reinterpret_cast<const juce::PixelRGB*> (under.getPixelPointer (x, y));
            const int keep = 256 - colour.getAlpha();
            covered += colour.getAlpha() > 0 ? 1 : 0;
            const auto within = [&] (int layerChannel, int shownChannel) {
                return shownChannel >= layerChannel
                    && shownChannel <= std::min (255, layerChannel + ((255 * keep) >> 8));
            };
            if (! within (colour.getRed(), shown.getRed()) || ! within (colour.getGreen(), shown.getGreen())
                || ! within (colour.getBlue(), shown.getBlue()))
                ++outside;
        }
    EXPECT_GT (covered, over.width * over.height / 2);
    EXPECT_EQ (outside, 0);
}
} // namespace
