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
struct Size
{
    int width, height;
};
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
    const auto median = [] (std::vector<int>& v) {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return (juce::uint8) v[v.size() / 2];
    };
    return juce::Colour (median (reds), median (greens), median (blues));
}

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto off =
        std::max ({ std::abs (actual.getRed() - expected.getRed()), std::abs (actual.getGreen() - expected.getGreen()),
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
    constrainer->checkBounds (bounds, editor->getBounds(),
                              juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true,
                              true);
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
                   juce::Rectangle<int> (0, 0, size.width, size.height))
            << size.width;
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
        const auto outside = medianAround (
            image, { { 5, 452 }, { 5, 447 }, { 5, 457 }, { 3, 452 }, { 7, 452 }, { 3, 447 }, { 7, 457 } }, scale);
        const auto inside = medianAround (
            image, { { 15, 452 }, { 15, 447 }, { 15, 457 }, { 20, 452 }, { 25, 452 }, { 30, 447 }, { 30, 457 } },
            scale);
        EXPECT_TRUE (near (inside, outside.interpolatedWith (Palette::white, 9.0f / 255.0f), 3));

        // Selected tab pill (CHORD): accent at alpha 76 over the control panel and backdrop under it;
        // the unselected VOICING pill only white at alpha 10. What lies under each pill is read from the
        // backdrop layer this snapshot was composed from, at the same points: the waves and bubbles move
        // with the clock, so the backdrop anywhere else, or at another time, differs by a few levels.
        const std::initializer_list<juce::Point<float>> chordPoints { { 209, 70 }, { 209, 76 }, { 213, 72 },
                                                                      { 217, 70 }, { 217, 76 }, { 213, 76 },
                                                                      { 213, 68 } };
        const std::initializer_list<juce::Point<float>> voicingPoints { { 209, 111 }, { 209, 117 }, { 211, 114 },
                                                                        { 213, 111 }, { 213, 117 }, { 214, 114 },
                                                                        { 210, 114 } };
        const auto layer = content.getBackdrop().getBackgroundImage();
        const auto layerScale = (float) layer.getWidth() / 1000.0f;
        const auto chordPill = medianAround (image, chordPoints, scale);
        const auto voicingPill = medianAround (image, voicingPoints, scale);
        EXPECT_TRUE (
            near (chordPill,
                  medianAround (layer, chordPoints, layerScale).interpolatedWith (Palette::accent, 76.0f / 255.0f), 6));
        EXPECT_TRUE (near (
            voicingPill,
            medianAround (layer, voicingPoints, layerScale).interpolatedWith (Palette::white, 10.0f / 255.0f), 4));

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

namespace
{
// Sizes a host may give the window without asking which sizes it accepts (some hosts never do), and
// the sizes the window asks for itself.
const Size hostSizes[] = { { 1200, 866 }, { 2100, 947 }, { 1000, 300 }, { 701, 330 },
                           { 700, 329 },  { 1000, 470 }, { 2000, 940 } };

// What the host's window shows where the plug-in paints nothing (a colour the design never uses).
const juce::Colour hostClearColour { 0xffff00ff };

// A pixel the host's colour shows through, wholly or in part.
bool showsHostColour (juce::Colour pixel)
{
    return pixel.getRed() - pixel.getGreen() > 40 && pixel.getBlue() - pixel.getGreen() > 40;
}

// The window as a host shows it: its pixels first at the host's colour, then the editor painted over.
juce::Image paintedByTheHost (juce::Component& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (hostClearColour);
    editor.paintEntireComponent (g, true);
    return image;
}

// Where the design rectangle belongs in a window of this size: as large as fits (never beyond the
// largest size the window asks for), centred.
juce::Rectangle<float> expectedDesignArea (Size size)
{
    const auto scale = std::min ({ (float) size.width / 1000.0f, (float) size.height / 470.0f, 2.0f });
    return juce::Rectangle<float> (1000.0f * scale, 470.0f * scale)
        .withCentre ({ (float) size.width / 2.0f, (float) size.height / 2.0f });
}

// Whether some pixel where the window should draw this design rectangle passes the test.
template <typename Test>
bool drawnSomewhereIn (const juce::Image& image, juce::Rectangle<float> designArea, juce::Rectangle<float> design,
                       Test test)
{
    const auto scale = designArea.getWidth() / 1000.0f;
    const auto area = (design * scale + designArea.getPosition()).getSmallestIntegerContainer();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}

// The green channel's median around a window point: the accent of a selected tab lifts it.
int greenAround (const juce::Image& image, juce::Point<float> at)
{
    return medianAround (image,
                         { at, at + juce::Point<float> (-3, 0), at + juce::Point<float> (3, 0),
                           at + juce::Point<float> (0, -3), at + juce::Point<float> (0, 3) },
                         1.0f)
        .getGreen();
}
} // namespace

TEST_F (EditorWindow, AnyHostSizeShowsTheWholeDesignCentredWithNoPixelLeftUnpainted)
{
    auto editor = openEditor();
    auto& content = editor->getContent();

    for (const auto size : hostSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        editor->setSize (size.width, size.height); // as a host does: no constraint asked
        const auto expected = expectedDesignArea (size);

        const auto drawn = editor->getLocalArea (&content, content.getLocalBounds().toFloat());
        EXPECT_TRUE (editor->getLocalBounds().toFloat().contains (drawn));
        EXPECT_NEAR (drawn.getX(), expected.getX(), 0.5f);
        EXPECT_NEAR (drawn.getY(), expected.getY(), 0.5f);
        EXPECT_NEAR (drawn.getWidth(), expected.getWidth(), 0.01f);
        EXPECT_NEAR (drawn.getHeight(), expected.getHeight(), 0.01f);

        // The framework's resize corner is drawn over the window's bottom-right corner.
        juce::RectangleList<int> marks;
        for (auto* child : editor->getChildren())
            if (child != &content && child->isVisible())
                marks.add (child->getBounds());

        const auto image = paintedByTheHost (*editor);
        int leaks = 0, marginsOff = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                leaks += showsHostColour (pixel) ? 1 : 0;
                // Away from the content's edges the margins are the backdrop's base colour exactly.
                const juce::Rectangle<float> area ((float) x, (float) y, 1.0f, 1.0f);
                if (! expected.expanded (1.0f).intersects (area) && ! marks.containsPoint ({ x, y })
                    && pixel != Palette::background)
                    ++marginsOff;
            }
        EXPECT_EQ (leaks, 0);
        EXPECT_EQ (marginsOff, 0);

        // The design's far corners are drawn where they belong: the accent title wave at its top-left,
        // the lowest pads' teal waves at its bottom-right.
        EXPECT_TRUE (drawnSomewhereIn (image, expected, { 20, 16.5f, 24, 7 },
                                       [] (juce::Colour p) { return near (p, Palette::accent, 40); }));
        EXPECT_TRUE (drawnSomewhereIn (image, expected, { 930, 436, 50, 16 }, [] (juce::Colour p) {
            return std::abs (p.getHue() - Palette::teal.getHue()) < 0.05f && p.getSaturation() > 0.5f
                && p.getBrightness() > 0.35f;
        }));
    }
}

TEST_F (EditorWindow, AClickOnATabLandsOnItAtAnyHostSize)
{
    for (const auto size : hostSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        auto editor = openEditor(); // on CHORD
        editor->setVisible (true);  // as in a host's window, so it takes the pointer
        auto& content = editor->getContent();
        auto& tabs = content.getTabSelector();
        editor->setSize (size.width, size.height);

        // The middle of the PLAY pill (the third of three), where the window should draw it.
        const auto expected = expectedDesignArea (size);
        const auto scale = expected.getWidth() / 1000.0f;
        const auto designPoint = ContentLayout::tabSelector.toFloat().getRelativePoint (0.5f, 5.0f / 6.0f);
        const auto windowPoint = expected.getPosition() + designPoint * scale;
        const auto before = greenAround (paintedByTheHost (*editor), windowPoint);

        auto* target = editor->getComponentAt (windowPoint.toInt());
        ASSERT_EQ (target, &tabs);
        const auto local = target->getLocalPoint (editor.get(), windowPoint);
        target->mouseDown (controltest::mouseEventAt (*target, local));
        target->mouseUp (controltest::mouseEventAt (*target, local));
        EXPECT_EQ (content.getCurrentTab(), ContentLayout::playTab);

        // And the pill lit by the click is the one drawn under the pointer.
        EXPECT_GT (greenAround (paintedByTheHost (*editor), windowPoint) - before, 25);
    }
}
