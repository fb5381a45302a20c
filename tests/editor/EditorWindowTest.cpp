#include "ControlTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "controls/Knob.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "ContentLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Size { int width, height; };
const Size windowSizes[] = { { 700, 329 }, { 1000, 470 }, { 2000, 940 } };

// Mean colour of the 3 x 3 pixels around a design point of the window at that scale, so a stray
// bubble of the animated backdrop cannot decide a comparison.
juce::Colour meanAround (const juce::Image& image, juce::Point<float> design, float scale)
{
    const auto cx = (int) std::floor (design.x * scale), cy = (int) std::floor (design.y * scale);
    int r = 0, g = 0, b = 0;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            r += p.getRed();
            g += p.getGreen();
            b += p.getBlue();
        }
    return juce::Colour ((juce::uint8) (r / 9), (juce::uint8) (g / 9), (juce::uint8) (b / 9));
}

// Per channel, the median of the means around several nearby design points: a bubble of the backdrop
// that happens to cross one or two of them does not move it.
juce::Colour medianAround (const juce::Image& image, std::initializer_list<juce::Point<float>> points, float scale)
{
    std::vector<int> reds, greens, blues;
    for (const auto point : points)
    {
        const auto c = meanAround (image, point, scale);
        reds.push_back (c.getRed());
        greens.push_back (c.getGreen());
        blues.push_back (c.getBlue());
    }
    const auto median = [] (std::vector<int>& v)
    {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return (juce::uint8) v[v.size() / 2];
    };
    return juce::Colour (median (reds), median (greens), median (blues));
}

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto off = std::max ({ std::abs (actual.getRed() - expected.getRed()),
                                 std::abs (actual.getGreen() - expected.getGreen()),
                                 std::abs (actual.getBlue() - expected.getBlue()) });
    if (off <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (false) << " is " << off << " away from "
                                         << expected.toDisplayString (false);
}

// Where a knob's thumb centre is, in the content's design units (the look's geometry).
juce::Point<float> thumbCentre (MarivelContent& content, Knob& knob)
{
    auto& slider = knob.getSlider();
    const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat();
    const auto radius = std::min ({ area.getWidth(), area.getHeight(), 46.0f }) / 2.0f - 3.0f;
    const auto params = slider.getRotaryParameters();
    const auto angle = params.startAngleRadians
                     + (float) slider.valueToProportionOfLength (slider.getValue())
                           * (params.endAngleRadians - params.startAngleRadians);
    const juce::Point<float> local { area.getCentreX() + radius * std::sin (angle),
                                     area.getCentreY() - radius * std::cos (angle) };
    return content.getLocalPoint (&slider, local);
}

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ (openEditorCount, 0); }

    MarivelAudioProcessor processor;

    std::unique_ptr<MarivelAudioProcessorEditor> openEditor()
    {
        return std::unique_ptr<MarivelAudioProcessorEditor> (
            dynamic_cast<MarivelAudioProcessorEditor*> (processor.createEditor()));
    }
};

TEST_F (EditorWindow, OpensAtDesignSizeResizableAtTheDesignAspectRatio)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 470);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 700);
    EXPECT_EQ (constrainer->getMinimumHeight(), 329);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 940);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1000.0 / 470.0);

    // A size asked through the constraints keeps the ratio and the limits.
    juce::Rectangle<int> bounds { 0, 0, 1500, 300 };
    constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true),
                              false, false, true, true);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1000.0 / 470.0, 0.01);
    EXPECT_GE (bounds.getWidth(), 700);
    EXPECT_LE (bounds.getWidth(), 2000);
}

TEST_F (EditorWindow, ContentKeepsTheDesignSizeAndScalesByWidth)
{
    auto editor = openEditor();
    auto& content = editor->getContent();

    for (const auto size : windowSizes)
    {
        editor->setSize (size.width, size.height);
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 470));
        EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale ((float) size.width / 1000.0f)) << size.width;
        EXPECT_EQ (editor->getLocalArea (&content, content.getLocalBounds()),
                   juce::Rectangle<int> (0, 0, size.width, size.height)) << size.width;
    }
}

// A window with no area is ignored rather than scaling the content by zero.
TEST_F (EditorWindow, ZeroSizedWindowKeepsTheLastScale)
{
    auto editor = openEditor();
    editor->setSize (1500, 705);
    editor->setSize (0, 0);
    EXPECT_EQ (editor->getContent().getTransform(), juce::AffineTransform::scale (1.5f));
}

TEST_F (EditorWindow, TooltipWindowUsesTheContentsLook)
{
    auto editor = openEditor();
    EXPECT_EQ (&editor->getTooltipWindow().getLookAndFeel(), &editor->getContent().getLook());
    EXPECT_EQ (editor->getTooltipWindow().getParentComponent(), editor.get());
}

// Several editors (of several instances) share the drawing caches; the last one to close frees them.
TEST_F (EditorWindow, OpeningAndClosingEditorsFreesTheSharedCachesWithTheLastOne)
{
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<MarivelAudioProcessor>> processors;
        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

        for (int i = 0; i < 3; ++i)
        {
            processors.push_back (std::make_unique<MarivelAudioProcessor>());
            editors.emplace_back (processors.back()->createEditor());
            controltest::snapshot (*editors.back()); // paints: fonts, paths and gradients get cached
        }

        EXPECT_EQ (openEditorCount, 3);

        while (editors.size() > 1)
        {
            editors.erase (editors.begin());
            const auto sizes = sharedPaintCacheSizes();
            EXPECT_GT (sizes.fonts, 0);
            EXPECT_GT (sizes.gradientSlotsInUse, 0);
            EXPECT_GT (sizes.nonEmptyPaths, 0);
        }

        editors.clear();
        const auto sizes = sharedPaintCacheSizes();
        EXPECT_EQ (openEditorCount, 0);
        EXPECT_EQ (sizes.fonts, 0);
        EXPECT_EQ (sizes.fontCapacity, 0);
        EXPECT_EQ (sizes.gradientSlotsInUse, 0);
        EXPECT_EQ (sizes.nonEmptyPaths, 0);
    }
}

TEST_F (EditorWindow, ReopenedWindowStartsAfresh)
{
    {
        auto editor = openEditor();
        editor->getContent().showTab (2);
        editor->getContent().openAboutPanel();
    }

    auto editor = openEditor();
    EXPECT_EQ (editor->getContent().getCurrentTab(), 0);
    EXPECT_EQ (editor->getContent().getMouseHoldTicks(), 0);
    EXPECT_EQ (editor->getContent().getHoveredKnob(), nullptr);
    EXPECT_EQ (editor->getContent().getAboutPanel(), nullptr);
}

// The window as drawn at its smallest, design and largest sizes: the palette's colours where the
// layout puts them (over the animated backdrop, compared with the backdrop right beside them).
TEST_F (EditorWindow, SnapshotsShowThePanelsSelectedTabPanicAndKnobThumbInTheirColours)
{
    auto editor = openEditor();
    auto& content = editor->getContent();
    auto& channelKnob = dynamic_cast<Knob&> (*content.findChildWithID ("outChannel"));
    ASSERT_DOUBLE_EQ (channelKnob.getSlider().getValue(), 1.0); // its default

    for (const auto size : windowSizes)
    {
        editor->setSize (size.width, size.height);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), size.width);
        ASSERT_EQ (image.getHeight(), size.height);
        const auto scale = (float) size.width / 1000.0f;
        SCOPED_TRACE (size.width);

        // Left-column panel: white at alpha 9 over the backdrop just outside it.
        const auto outside = medianAround (image, { { 5, 452 }, { 5, 447 }, { 5, 457 }, { 3, 452 }, { 7, 452 },
                                                    { 3, 447 }, { 7, 457 } }, scale);
        const auto inside = medianAround (image, { { 15, 452 }, { 15, 447 }, { 15, 457 }, { 20, 452 }, { 25, 452 },
                                                   { 30, 447 }, { 30, 457 } }, scale);
        EXPECT_TRUE (near (inside, outside.interpolatedWith (Palette::white, 9.0f / 255.0f), 3));

        // Selected tab pill (CHORD): accent at alpha 76 over the control panel and backdrop under it;
        // the unselected VOICING pill only white at alpha 10. What lies under each pill is read from the
        // backdrop layer this snapshot was composed from, at the same points: the waves and bubbles move
        // with the clock, so the backdrop anywhere else, or at another time, differs by a few levels.
        const std::initializer_list<juce::Point<float>> chordPoints { { 209, 70 }, { 209, 76 }, { 213, 72 }, { 217, 70 },
                                                                      { 217, 76 }, { 213, 76 }, { 213, 68 } };
        const std::initializer_list<juce::Point<float>> voicingPoints { { 209, 111 }, { 209, 117 }, { 211, 114 }, { 213, 111 },
                                                                        { 213, 117 }, { 214, 114 }, { 210, 114 } };
        const auto layer = content.getBackdrop().getBackgroundImage();
        const auto layerScale = (float) layer.getWidth() / 1000.0f;
        const auto chordPill = medianAround (image, chordPoints, scale);
        const auto voicingPill = medianAround (image, voicingPoints, scale);
        EXPECT_TRUE (near (chordPill, medianAround (layer, chordPoints, layerScale)
                                          .interpolatedWith (Palette::accent, 76.0f / 255.0f), 6));
        EXPECT_TRUE (near (voicingPill, medianAround (layer, voicingPoints, layerScale)
                                            .interpolatedWith (Palette::white, 10.0f / 255.0f), 4));

        // PANIC is drawn in the warm colour: somewhere in its pill a pixel of the warm hue.
        bool warmFound = false;
        const auto panic = (ContentLayout::panicButton.toFloat() * scale).getSmallestIntegerContainer();
        for (int y = panic.getY(); y < panic.getBottom() && ! warmFound; ++y)
            for (int x = panic.getX(); x < panic.getRight() && ! warmFound; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                warmFound = p.getSaturation() > 0.4f && p.getBrightness() > 0.45f
                         && std::abs (p.getHue() - Palette::warm.getHue()) < 0.03f;
            }
        EXPECT_TRUE (warmFound);

        // The thumb of a knob at its default value: an opaque white dot at the start of the arc.
        const auto thumb = thumbCentre (content, channelKnob) * scale;
        juce::Colour brightest;
        for (int y = (int) thumb.y - 1; y <= (int) thumb.y + 1; ++y)
            for (int x = (int) thumb.x - 1; x <= (int) thumb.x + 1; ++x)
                if (image.getPixelAt (x, y).getBrightness() > brightest.getBrightness())
                    brightest = image.getPixelAt (x, y);
        EXPECT_TRUE (near (brightest, Palette::white, 20));
    }
}
} // namespace
