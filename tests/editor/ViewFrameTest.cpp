// The sea and the whirlpool paint their whole area over a copy of the backdrop where the window's pixels
// allow it, blending their layers and filling their lines straight into pixels. The window must look as
// it does with both painting over the backdrop the framework's way.

#include "EditorInWindow.h"
#include "ImageDifference.h"
#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "PluginEditor.h"
#include "ProcessorHarness.h"
#include "RecordingWindow.h"
#include "SeaView.h"
#include "look/WaveLayer.h"
#include "Whirlpool.h"
#include "look/DrawingHelpers.h"
#include "look/RowCopyRenderer.h"
#include "look/ViewFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The editor in a window at a width, a chord held and others played through it, ticked by hand.
struct PlayingWindow : EditorInWindow
{
    explicit PlayingWindow (int width) : EditorInWindow (width)
    {
        for (int i = 0; i < 40; ++i)
        {
            if (i % 10 == 0)
                for (const int note : { 48 + i / 10, 55 + i / 10, 64 + i / 10 })
                    harness.noteOn (1, note, 100);
            harness.run (768);
            sources.now += 0.016;
            content().update();
            peer().paintPendingAreasOnto (screen);
        }
    }

    void paintOverTheBackdrop (bool framed)
    {
        content().getSea().setUnderlay (framed ? &content().getBackdrop() : nullptr);
        content().getWhirlpool().setUnderlay (framed ? &content().getBackdrop() : nullptr);
    }
};

juce::Image noise (juce::Image::PixelFormat format, int width, int height, juce::Random& random)
{
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (
                x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) random.nextInt (256)));
    return image;
}

// Backdrop pixels kept at one scale.
struct NoiseUnderlay final : Underlay
{
    juce::Image pixelsAt (float physicalScale) const override
    {
        return physicalScale == scale ? pixels : juce::Image();
    }
    int getSerial() const noexcept override { return 1; }

    float scale = 1.0f;
    juce::Image pixels;
};

// A view composed through a frame: the backdrop with a layer blended over it at an opacity.
struct FramedView final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        framed = frame.begin (g, *this, underlay);
        if (! framed)
            return;
        frame.blendLayer (layer, {}, frame.getScale(), 0.7f);
        frame.end (g);
    }

    ViewFrame frame;
    const Underlay* underlay = nullptr;
    juce::Image layer;
    bool framed = false;
};
} // namespace

TEST (ViewFrame, ScatteredRepaintsLookAsTheWholeViewPaintedAtEveryScale)
{
    // Repainted areas of every size, scattered or crowded, some reaching past the view: each pixel they
    // cover comes out as the whole view paints it, and no pixel outside them is touched.
    juce::Random random (2024);
    for (const float scale : { 1.0f, 2.0f, 1.5f })
        for (int round = 0; round < 6; ++round)
        {
            SCOPED_TRACE (juce::String (scale) + " " + juce::String (round));
            juce::Component content;
            content.setBounds (0, 0, 300, 200);
            FramedView view;
            view.setBounds (10, 6, 250, 180);
            content.addAndMakeVisible (view);
            const int width = juce::roundToInt (300 * scale), height = juce::roundToInt (200 * scale);
            NoiseUnderlay underlay;
            underlay.scale = scale;
            underlay.pixels = noise (juce::Image::RGB, width, height, random);
            view.underlay = &underlay;
            view.layer =
                noise (juce::Image::ARGB, juce::roundToInt (250 * scale), juce::roundToInt (180 * scale), random);

            juce::RectangleList<int> areas;
            for (int i = 1 + random.nextInt (round * 12 + 2); --i >= 0;)
            {
                const int w = 1 + random.nextInt (round % 2 == 0 ? 40 : 160), h = 1 + random.nextInt (60);
                areas.add ({ random.nextInt (width) - 10, random.nextInt (height) - 10, w, h });
            }
            areas.clipTo (juce::Rectangle<int> (width, height));

            // Through the framework's renderer (the frame tests the clip area by area) and the window's
            // (the frame reads the clip's rectangles).
            const auto paint = [&] (const juce::RectangleList<int>& clip, bool rowCopy) {
                juce::Image target (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
                target.clear (target.getBounds(), juce::Colours::magenta);
                std::unique_ptr<juce::LowLevelGraphicsContext> context;
                if (rowCopy)
                    context = std::make_unique<RowCopyRenderer> (target, juce::Point<int>(), clip);
                else
                    context =
                        std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (target, juce::Point<int>(), clip);
                juce::Graphics g (*context);
                g.addTransform (juce::AffineTransform::scale (scale));
                content.paintEntireComponent (g, true);
                return target;
            };
            const auto whole = paint (juce::RectangleList<int> (juce::Rectangle<int> (width, height)), false);
            const auto partial = paint (areas, false);
            ASSERT_TRUE (view.framed);
            EXPECT_EQ (largestDifference (paint (areas, true), partial), 0);

            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto expected =
                        areas.containsPoint ({ x, y }) ? whole.getPixelAt (x, y) : juce::Colours::magenta;
                    wrong += partial.getPixelAt (x, y) != expected ? 1 : 0;
                }
            EXPECT_EQ (wrong, 0);
        }
}

TEST (ViewFrame, FramedViewsLookAsPaintedOverTheBackdropAtEverySize)
{
    struct Case
    {
        int width;
        bool framed; // whether the views' corners fall on whole pixels of the window
    };
    for (const auto c :
         { Case { 700, false }, Case { 1000, true }, Case { 1370, false }, Case { 1500, true }, Case { 2000, true } })
    {
        SCOPED_TRACE (c.width);
        PlayingWindow shown (c.width);
        const float scale = (float) c.width / (float) designWidth;
        auto& content = shown.editor.getContent();
        EXPECT_EQ (content.getSea().coversItsAreaAt (scale), c.framed);
        EXPECT_EQ (content.getWhirlpool().coversItsAreaAt (scale), c.framed);

        const auto framed = shown.paintWhole();
        shown.paintOverTheBackdrop (false);
        EXPECT_FALSE (content.getSea().coversItsAreaAt (scale));
        const auto direct = shown.paintWhole();
        // Lines and marks are filled with the coverage the framework gives them, within a few levels. The
        // title wave moves by the system's clock, not the window's: it is left out.
        const auto titleWave = ContentLayout::titleWave.toFloat()
                                   .transformedBy (juce::AffineTransform::scale (scale))
                                   .getSmallestIntegerContainer()
                                   .expanded (2);
        EXPECT_LE (largestDifference (framed, direct, {}, titleWave), c.framed ? 4 : 0);
    }
}

TEST (ViewFrame, WavesDrawnStraightIntoPixelsLookAsTheSharedRoutineDrawsThem)
{
    SharedPaintCacheUser cacheUser;
    for (const auto size : { juce::Point<int> (250, 118), juce::Point<int> (500, 235), juce::Point<int> (343, 161) })
        for (const float time : { 0.0f, 37.5f, 1234.25f })
        {
            SCOPED_TRACE (time);
            juce::Image expected (juce::Image::RGB, size.x, size.y, false),
                drawn (juce::Image::RGB, size.x, size.y, false);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale ((float) size.x / (float) designWidth,
                                                              (float) size.y / (float) designHeight));
                drawWaves (g, { (float) designWidth, (float) designHeight }, time);
            }
            WaveLayer waves;
            ASSERT_TRUE (waves.draw (drawn, time));
            // Each of the five parts may round a pixel one level its own way (the framework's fills take a
            // pixel covered in full rows at 255 256ths: a band cut by the image's right side comes out a
            // level darker there).
            EXPECT_LE (largestDifference (expected, drawn), 4) << size.x << " x " << size.y;
        }

    juce::Image withAlpha (juce::Image::ARGB, 10, 10, true);
    EXPECT_FALSE (WaveLayer().draw (withAlpha, 0.0f));
}
