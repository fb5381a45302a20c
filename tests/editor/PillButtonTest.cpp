/*
 * Tests that PillButton paints its resting, hovered, pressed, active and disabled looks in the
 * palette's colours, keeps overlong text on one line inside the pill and paints nothing when too
 * small, and that InfoButton paints a filled circle with an i. Each test sizes a button, paints it
 * through the fixture's paint helper into an image four times larger, then checks chosen pixels
 * against expected colours within a few levels. The text colour is judged from the most opaque
 * pixel in the text area. The fixture holds a SharedPaintCacheUser for the whole of each test.
 */
#include "ControlTestSupport.h"

#include "controls/InfoButton.h"
#include "controls/PillButton.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

using controltest::describePixel;
using controltest::isFullyTransparent;
using controltest::pixelAt;
using controltest::pixelNear;

namespace
{
class PillButtonTest : public ::testing::Test
{
protected:
    PillButtonTest() : user (std::make_unique<SharedPaintCacheUser>()) {}

    // Painted at scale 4, so that one-unit outlines cover whole pixels.
    template <typename ButtonType>
    static juce::Image paint (ButtonType& button, bool over, bool down)
    {
        // The final argument clears the image to transparent, so a 60 x 20 button gives a blank
        // 240 x 80 image.
        juce::Image image (juce::Image::ARGB, button.getWidth() * 4, button.getHeight() * 4, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        // paintButton is called directly with the hover and press flags, so each look can be
        // forced without mouse events.
        button.paintButton (g, over, down);
        return image;
    }

    // The most opaque pixel inside the text area, as the colour the text was drawn in.
    // The search starts from a transparent pixel: the framework's default-constructed pixel is left
    // uninitialised, and stack garbage with an opaque alpha would otherwise beat every drawn pixel.
    static juce::Colour textColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        juce::PixelARGB best (0, 0, 0, 0);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = pixelAt (image, x, y); p.getAlpha() > best.getAlpha())
                    best = p;
        // Drawn pixels are premultiplied, so anti-aliased text pixels are darkened by their
        // coverage; unpremultiplying recovers the ink colour.
        best.unpremultiply();
        return juce::Colour (best.getRed(), best.getGreen(), best.getBlue());
    }

    // Each of red, green and blue must be within the tolerance on its own: a 12-level difference
    // in one channel passes at the default tolerance, and a 13-level difference fails.
    static bool sameHue (juce::Colour a, juce::Colour b, int tolerance = 12)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    std::unique_ptr<SharedPaintCacheUser> user;
};

// Pixel rows and columns at scale 4 for a 60 x 20 pill: the outline is centred at x = 1 unit, y = 10.
constexpr int outlineX = 3;
// 40 / 4 = unit 10, the vertical middle of a 20-unit-high pill.
constexpr int middleY = 40;
// 14 / 4 = unit 3.5.
constexpr int capX = 14;                                 // inside the body's left cap, left of the text
// In units, this spans x from 10 to 50 and y from 4 to 16.
const juce::Rectangle<int> textArea { 40, 16, 160, 48 }; // clear of the outline
} // namespace

TEST_F (PillButtonTest, RestingButtonIsFaintWithItsColourOutlineAndText)
{
    PillButton button ("PANIC");
    button.setSize (60, 20);
    EXPECT_EQ (button.getName(), "PANIC");
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto image = paint (button, false, false);
    // At rest, the body is white at 0.045 alpha, within one level.
    EXPECT_TRUE (pixelNear (image, capX, middleY, Palette::white.withAlpha (0.045f), 1))
        << describePixel (image, capX, middleY);
    EXPECT_TRUE (pixelNear (image, outlineX, middleY, Palette::accent.withAlpha (0.5f), 2))
        << describePixel (image, outlineX, middleY);
    EXPECT_TRUE (sameHue (textColour (image, textArea), Palette::accent));
}

TEST_F (PillButtonTest, ActiveButtonIsLitWhateverTheMouseDoes)
{
    PillButton button ("ANALYSER");
    button.setSize (60, 20);
    button.active = true;

    const auto image = paint (button, false, false);
    // overlaidWith draws its argument over this colour, so the expected fill is the resting white
    // body laid over the accent tint.
    const auto fill = Palette::accent.withAlpha (0.35f).overlaidWith (Palette::white.withAlpha (0.045f));
    EXPECT_TRUE (pixelNear (image, capX, middleY, fill, 3)) << describePixel (image, capX, middleY);
    EXPECT_TRUE (pixelNear (image, outlineX, middleY, Palette::accent.withAlpha (0.9f), 2))
        << describePixel (image, outlineX, middleY);
    EXPECT_TRUE (sameHue (textColour (image, textArea), Palette::white));
}

TEST_F (PillButtonTest, HoverAndPressBrightenTheBody)
{
    PillButton button ("LEARN");
    button.setSize (60, 20);
    button.colour = Palette::warm;

    const auto over = paint (button, true, false);
    EXPECT_TRUE (pixelNear (over, capX, middleY, Palette::white.withAlpha (0.09f), 1))
        << describePixel (over, capX, middleY);
    // On hover, the outline rises to 0.9 alpha of the button's own colour, and the text turns
    // white.
    EXPECT_TRUE (pixelNear (over, outlineX, middleY, Palette::warm.withAlpha (0.9f), 2));
    EXPECT_TRUE (sameHue (textColour (over, textArea), Palette::white));

    const auto down = paint (button, true, true);
    // Pressing raises the body's white from 0.09 to 0.14 alpha.
    EXPECT_TRUE (pixelNear (down, capX, middleY, Palette::white.withAlpha (0.14f), 1))
        << describePixel (down, capX, middleY);
}

TEST_F (PillButtonTest, DisabledButtonIsDimUnlessLit)
{
    PillButton button ("GAMMES");
    button.setSize (60, 20);
    button.setEnabled (false);

    const auto dim = paint (button, false, false);
    EXPECT_TRUE (pixelNear (dim, outlineX, middleY, Palette::accent.withAlpha (0.2f), 2))
        << describePixel (dim, outlineX, middleY);
    EXPECT_TRUE (sameHue (textColour (dim, textArea), Palette::textDim));

    // Being active overrides the disabled dimming: the outline and text return to their lit look.
    button.active = true;
    const auto lit = paint (button, false, false);
    EXPECT_TRUE (pixelNear (lit, outlineX, middleY, Palette::accent.withAlpha (0.9f), 2));
    EXPECT_TRUE (sameHue (textColour (lit, textArea), Palette::white));
}

TEST_F (PillButtonTest, TooWideTextStaysOnOneLineInsideThePill)
{
    // At 60 units wide, this text cannot fit in the pill, so it must be shrunk or cut rather than
    // spill.
    PillButton button (juce::String::fromUTF8 (u8"MINEUR MÉLODIQUE HARMONIQUE"));
    button.setSize (60, 20);
    const auto image = paint (button, false, false);

    // Nothing of the text spills into the left cap, left of the inset text rectangle.
    for (int y = 16; y < 64; ++y)
        EXPECT_LT (pixelAt (image, 24, y).getAlpha(), 60) << y;
}

TEST_F (PillButtonTest, ButtonWithNoRoomDrawsNothing)
{
    PillButton button ("PANIC");
    button.active = true;
    // The sizes are zero height, 2 units wide and 2 units high. Each must paint nothing, even
    // while active, hovered and pressed.
    for (auto size : { juce::Point<int> (60, 0), juce::Point<int> (2, 20), juce::Point<int> (60, 2) })
    {
        button.setSize (size.x, size.y);
        // Each size gets a fresh transparent image, so paint left over from an earlier size cannot
        // hide a failure.
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        button.paintButton (g, true, true);
        EXPECT_TRUE (isFullyTransparent (image)) << size.toString();
    }
}

TEST_F (PillButtonTest, InfoButtonIsACircleInTheSmallerSide)
{
    InfoButton info;
    EXPECT_EQ (info.getName(), "infos");
    EXPECT_EQ (info.getTooltip(), juce::String::fromUTF8 (u8"À propos : licence, code source, confidentialité"));
    EXPECT_EQ (info.getTitle(), juce::String::fromUTF8 (u8"À propos de Marivel"));

    // The smaller side here is 20. The circle's left edge is at 20 − 8.5 = 11.5 units, so unit 10
    // lies outside it and unit 14 inside.
    info.setSize (40, 20);
    const auto image = paint (info, false, false);
    // Circle of diameter 17 centred at (20, 10): left of it the area stays empty.
    EXPECT_EQ (pixelAt (image, 4 * 10, 4 * 10).getAlpha(), 0);
    EXPECT_TRUE (pixelNear (image, 4 * 14, 4 * 10, Palette::accent.withAlpha (0.06f), 2))
        << describePixel (image, 56, 40);
    // The stem of the i, in the ink colour.
    const auto restFill = Palette::accent.withAlpha (0.06f);
    // At unit (20, 12), the stem's 0.55-alpha ink lies over the 0.06 resting fill.
    EXPECT_TRUE (pixelNear (image, 4 * 20, 4 * 12, restFill.overlaidWith (Palette::accent.withAlpha (0.55f)), 3))
        << describePixel (image, 80, 48);

    const auto over = paint (info, true, false);
    // On hover, the fill rises to 0.18 alpha and the ink rises to 0.9.
    EXPECT_TRUE (pixelNear (over, 4 * 14, 4 * 10, Palette::accent.withAlpha (0.18f), 2));
    EXPECT_TRUE (pixelNear (over, 4 * 20, 4 * 12,
                            Palette::accent.withAlpha (0.18f).overlaidWith (Palette::accent.withAlpha (0.9f)), 3));

    // At 3 x 3, the button has too little room, and nothing is painted even when it is hovered and
    // pressed.
    info.setSize (3, 3);
    juce::Image empty (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (empty);
    info.paintButton (g, true, true);
    EXPECT_TRUE (isFullyTransparent (empty));
}
