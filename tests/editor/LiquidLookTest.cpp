/*
 * Tests the liquid look and feel. It covers the palette colours it sets, where its rotary knob
 * draws the track, value arc, thumb and bipolar centre mark, and the cell sizes below which the
 * knob and combo box draw nothing. It also covers the combo box label's layout and the popup menu,
 * tooltip and slider text box styling. The knob checks read single pixels at points worked out by
 * onCircle, using the same start and end angles the look is given. A SharedPaintCacheUser lives as
 * long as each fixture.
 */
#include "ControlTestSupport.h"

#include "look/DrawingHelpers.h"
#include "look/LiquidLook.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using controltest::describePixel;
using controltest::isFullyTransparent;
using controltest::pixelAt;
using controltest::pixelNear;

namespace
{
// The angles are measured as onCircle measures them: 0 at the top, growing clockwise. 1.25π is
// lower left, 2.75π is lower right, and 2π, the top, is the middle of the 1.5π sweep.
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float arcStart = 1.25f * pi;
constexpr float arcEnd = 2.75f * pi;

class LiquidLookTest : public ::testing::Test
{
protected:
    // user is declared before look, so it is built before the look and destroyed after it.
    LiquidLookTest() : user (std::make_unique<SharedPaintCacheUser>()) {}

    // Draws the rotary knob of `slider` in a width x height cell at the origin.
    juce::Image drawKnob (int width, int height, float position, bool bipolar = false)
    {
        // The look reads the bipolar flag from the slider's properties, so the flag is set before
        // each drawing.
        slider.getProperties().set (LiquidLook::bipolarProperty, bipolar);
        // The image is at least 1 x 1, so zero and negative cells still give an image, while the
        // look still receives the raw width and height.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (image);
        look.drawRotarySlider (g, 0, 0, width, height, position, arcStart, arcEnd, slider);
        return image;
    }

    // The pixel holding the point at `angle` on a circle of `radius` around the cell's centre.
    static juce::Point<int> onCircle (float cx, float cy, float radius, float angle)
    {
        // y subtracts the cosine because screen y grows downward, and floor picks the pixel that
        // holds the point. For example, centre (23, 23), radius 20 and angle 1.25π give (23 -
        // 14.14, 23 + 14.14), which is pixel (8, 37).
        return { (int) std::floor (cx + radius * std::sin (angle)), (int) std::floor (cy - radius * std::cos (angle)) };
    }

    std::unique_ptr<SharedPaintCacheUser> user;
    LiquidLook look;
    juce::Slider slider;
};
} // namespace

// The colours are compared exactly, alpha included, where alpha 64, 242 and 102 are out of 255.
TEST_F (LiquidLookTest, SetsThePalettesColours)
{
    const struct
    {
        int id;
        juce::Colour colour;
    } cases[] = {
        { juce::Slider::textBoxTextColourId, Palette::textLight },
        { juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000) },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::accent.withAlpha ((juce::uint8) 64) },
        { juce::TextEditor::backgroundColourId, Palette::background },
        { juce::TooltipWindow::backgroundColourId, Palette::background.withAlpha ((juce::uint8) 242) },
        { juce::TooltipWindow::outlineColourId, Palette::accent.withAlpha ((juce::uint8) 102) },
        { juce::TextButton::buttonColourId, juce::Colour (0xff0d2530) },
        { juce::PopupMenu::headerTextColourId, Palette::accent },
    };

    for (const auto& c : cases)
        EXPECT_EQ (look.findColour (c.id), c.colour) << juce::String::toHexString (c.id);
}

TEST_F (LiquidLookTest, KnobAtItsMinimumShowsTheTrackAndTheThumbOnly)
{
    const auto image = drawKnob (46, 46, 0.0f);
    // A 46 x 46 cell is large enough that the knob reaches its radius cap of 20, so the track and
    // thumb lie on this circle.
    const float radius = 20.0f;

    // At position 0 no value arc is drawn, so the top of the travel shows only the faint track:
    // white at alpha 20.
    const auto top = onCircle (23.0f, 23.0f, radius, 2.0f * pi);
    EXPECT_TRUE (pixelNear (image, top.x, top.y, Palette::white.withAlpha ((juce::uint8) 20), 2))
        << describePixel (image, top.x, top.y);

    const auto thumb = onCircle (23.0f, 23.0f, radius, arcStart);
    EXPECT_TRUE (pixelNear (image, thumb.x, thumb.y, Palette::white, 2)) << describePixel (image, thumb.x, thumb.y);
}

TEST_F (LiquidLookTest, KnobAtItsMaximumDrawsTheValueArcOverTheTrack)
{
    const auto image = drawKnob (46, 46, 1.0f);
    const auto top = onCircle (23.0f, 23.0f, 20.0f, 2.0f * pi);
    // At position 1 the value arc covers the whole travel, so the top shows the accent over the
    // track.
    EXPECT_TRUE (pixelNear (image, top.x, top.y, Palette::accent, 2)) << describePixel (image, top.x, top.y);

    const auto thumb = onCircle (23.0f, 23.0f, 20.0f, arcEnd);
    EXPECT_TRUE (pixelNear (image, thumb.x, thumb.y, Palette::white, 2));
}

TEST_F (LiquidLookTest, BipolarValueArcRunsFromTheMiddleOfTheTravel)
{
    const auto upperLeft = onCircle (23.0f, 23.0f, 20.0f, 1.75f * pi);
    const auto track = Palette::white.withAlpha ((juce::uint8) 20);

    const auto centred = drawKnob (46, 46, 0.5f, true);
    EXPECT_TRUE (pixelNear (centred, upperLeft.x, upperLeft.y, track, 2))
        << describePixel (centred, upperLeft.x, upperLeft.y);

    const auto movedLeft = drawKnob (46, 46, 0.25f, true);
    EXPECT_TRUE (pixelNear (movedLeft, upperLeft.x, upperLeft.y, Palette::accent, 2));

    const auto unipolar = drawKnob (46, 46, 0.25f, false);
    EXPECT_TRUE (pixelNear (unipolar, upperLeft.x, upperLeft.y, track, 2));
}

TEST_F (LiquidLookTest, BipolarKnobShowsItsCentreMark)
{
    // Deep inside the liquid, where the waves do not reach, the mark brightens the body.
    const int x = 23 - 14 + 4;
    // The column is x = 13, 10 pixels left of the centre. At row 23 the bipolar knob must be more
    // than 20 red levels brighter than the plain one, while at row 30 it must stay within 2 of it.
    const auto plain = drawKnob (46, 46, 0.9f, false);
    const auto marked = drawKnob (46, 46, 0.9f, true);
    EXPECT_GT (pixelAt (marked, x, 23).getRed(), pixelAt (plain, x, 23).getRed() + 20);
    EXPECT_TRUE (pixelNear (marked, x, 30, juce::Colour (pixelAt (plain, x, 30).getNativeARGB()), 2));
}

TEST_F (LiquidLookTest, KnobRadiusFollowsTheSmallerSideUpToItsLimit)
{
    // A 30-unit-high cell gives radius 12; a large cell never grows past radius 20.
    const auto small = drawKnob (100, 30, 0.0f);
    // The 100 x 30 cell is centred at (50, 15) with radius 12. The thumb at 1.25π lands near (50 -
    // 8.49, 15 + 8.49), which is pixel (41, 23).
    const auto smallThumb = onCircle (50.0f, 15.0f, 12.0f, arcStart);
    EXPECT_TRUE (pixelNear (small, smallThumb.x, smallThumb.y, Palette::white, 2))
        << describePixel (small, smallThumb.x, smallThumb.y);

    // In the 120 x 120 cell the smaller side would allow more, but the thumb still sits at radius
    // 20.
    const auto large = drawKnob (120, 120, 0.0f);
    const auto largeThumb = onCircle (60.0f, 60.0f, 20.0f, arcStart);
    EXPECT_TRUE (pixelNear (large, largeThumb.x, largeThumb.y, Palette::white, 2));
}

// Zero, zero-height and negative cells, cells too small for the body on either side, and a NaN
// position in a normal cell must each leave the image fully transparent.
TEST_F (LiquidLookTest, KnobTooSmallForItsBodyDrawsNothing)
{
    const struct
    {
        int w, h;
        float position;
    } cases[] = {
        { 0, 0, 0.5f },   { 73, 0, 0.5f },    { 73, 12, 0.5f },
        { 17, 40, 0.5f }, { -10, -10, 0.5f }, { 46, 46, std::numeric_limits<float>::quiet_NaN() },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (isFullyTransparent (drawKnob (c.w, c.h, c.position))) << c.w << " x " << c.h;
}

TEST_F (LiquidLookTest, ComboBoxTextAndChevronSitWhereTheyShould)
{
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 60, 20);
    box.addItem ("Majeur", 1);
    box.setSelectedId (1);

    // Takes the last Label among the box's children.
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    ASSERT_NE (label, nullptr);
    // The label fills the height from x 8 and is 35 wide, which leaves the right part of the
    // 60-wide box for the chevron. It has no border and may squeeze its text to three quarters of
    // its width.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 0, 35, 20));
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.75f);
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_TRUE (label->getFont().isBold());

    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 60, 20, false, 0, 0, 0, 0, box);
    }
    // Chevron tip at (49, 11.5); the body away from text and chevron is the faint resting fill.
    EXPECT_TRUE (pixelNear (image, 49, 11, Palette::accent, 60)) << describePixel (image, 49, 11);
    // Away from the text and chevron, the body is white at alpha 13 over transparency.
    EXPECT_TRUE (pixelNear (image, 30, 3, Palette::white.withAlpha ((juce::uint8) 13), 2))
        << describePixel (image, 30, 3);
    box.setLookAndFeel (nullptr);
}

TEST_F (LiquidLookTest, EmptyComboBoxDrawsNothing)
{
    juce::ComboBox box;
    // A zero width, a zero height, or a width of 1 must each draw nothing.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (60, 0), juce::Point<int> (1, 20) })
    {
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        look.drawComboBox (g, size.x, size.y, false, 0, 0, 0, 0, box);
        EXPECT_TRUE (isFullyTransparent (image)) << size.toString();
    }
}

TEST_F (LiquidLookTest, PopupMenuAndTooltipUseTheDarkBackgroundAndAccentOutline)
{
    juce::Image menu (juce::Image::ARGB, 50, 30, true);
    {
        juce::Graphics g (menu);
        look.drawPopupMenuBackground (g, 50, 30);
    }
    // The menu's middle must be exactly the background colour, and its left edge the background
    // overlaid with the accent at alpha 76.
    EXPECT_TRUE (pixelNear (menu, 25, 15, Palette::background, 0));
    EXPECT_TRUE (
        pixelNear (menu, 0, 15, Palette::background.overlaidWith (Palette::accent.withAlpha ((juce::uint8) 76)), 2));

    juce::TooltipWindow tooltip;
    tooltip.setLookAndFeel (&look);
    tooltip.setSize (120, 24);
    juce::Image tip (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (tip);
        look.drawTooltip (g, "Coupe", 120, 24);
    }
    EXPECT_TRUE (pixelNear (tip, 2, 12, Palette::background, 1)) << describePixel (tip, 2, 12);
    // The tooltip's edge uses a stronger outline than the menu's: accent at alpha 102 over the
    // background.
    EXPECT_TRUE (
        pixelNear (tip, 0, 12, Palette::background.overlaidWith (Palette::accent.withAlpha ((juce::uint8) 102)), 2));
    // Only checks that the tooltip for a short text gets a width beyond a small margin.
    EXPECT_TRUE (look.getTooltipBounds ("Coupe", { 10, 10 }, { 0, 0, 1000, 470 }).getWidth() > 14);
    tooltip.setLookAndFeel (nullptr);
}

TEST_F (LiquidLookTest, SliderValueBoxUsesTheSmallCentredFont)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 14);
    // The unique_ptr takes the label returned by createSliderTextBox and deletes it at the end of
    // the test.
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));

    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 10.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), Palette::textLight);
}
