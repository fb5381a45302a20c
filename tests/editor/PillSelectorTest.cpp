#include "ControlTestSupport.h"

#include "controls/PillSelector.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <vector>

using controltest::describePixel;
using controltest::isFullyTransparent;
using controltest::mouseEventAt;
using controltest::pixelNear;
using controltest::snapshot;

namespace
{
class PillSelectorTest : public ::testing::Test
{
protected:
    PillSelectorTest() : user (std::make_unique<SharedPaintCacheUser>())
    {
        selector.setBounds (204, 52, 76, 124);
        selector.onChange = [this] (int index) { changes.push_back (index); };
    }

    void clickAt (float y) { selector.mouseDown (mouseEventAt (selector, { 38.0f, y })); }

    std::unique_ptr<SharedPaintCacheUser> user;
    PillSelector selector { juce::StringArray { "CHORD", "VOICING", "PLAY" } };
    std::vector<int> changes;
};
} // namespace

TEST_F (PillSelectorTest, StartsOnTheFirstPill)
{
    EXPECT_EQ (selector.getSelectedIndex(), 0);
    EXPECT_EQ (selector.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PillSelectorTest, ClickSelectsThePillWhoseSlotHoldsIt)
{
    // Slots are 124 / 3 = 41.33 high; pills leave 3 units above and below inside each slot.
    const struct
    {
        float y;
        int index;
    } cases[] = {
        { 20.0f, 0 },                 // on the first pill (already selected: no call)
        { 42.0f, 1 },                 // in the margin at the top of the second slot
        { 41.0f, 0 },                 // in the margin at the bottom of the first slot
        { 100.0f, 2 }, { 123.5f, 2 }, // in the margin below the last pill
        { 300.0f, 2 },                // past the end: clamped
        { -5.0f, 0 },                 // before the start: clamped
    };

    for (const auto& c : cases)
    {
        const int before = selector.getSelectedIndex();
        changes.clear();
        clickAt (c.y);
        EXPECT_EQ (selector.getSelectedIndex(), c.index) << c.y;
        if (c.index == before)
            EXPECT_TRUE (changes.empty()) << c.y;
        else
            EXPECT_EQ (changes, std::vector<int> { c.index }) << c.y;
    }
}

TEST_F (PillSelectorTest, SelectedPillIsLitAndTheOthersFaint)
{
    clickAt (60.0f);
    ASSERT_EQ (selector.getSelectedIndex(), 1);
    const auto image = snapshot (selector);

    // Left caps of the three pills, clear of their centred text.
    const float slot = 124.0f / 3.0f;
    const auto capY = [slot] (int i) { return (int) ((float) i * slot + slot * 0.5f); };
    EXPECT_TRUE (pixelNear (image, 10, capY (1), Palette::accent.withAlpha (0.3f), 2))
        << describePixel (image, 10, capY (1));
    EXPECT_TRUE (pixelNear (image, 10, capY (0), Palette::white.withAlpha (0.04f), 1))
        << describePixel (image, 10, capY (0));
    EXPECT_TRUE (pixelNear (image, 10, capY (2), Palette::white.withAlpha (0.04f), 1));
    // The gap between two pills stays empty.
    EXPECT_TRUE (pixelNear (image, 38, (int) slot, juce::Colour (0x00000000), 0))
        << describePixel (image, 38, (int) slot);
}

TEST_F (PillSelectorTest, NoItemsOrNoHeightIgnoresClicksAndPaintsNothing)
{
    PillSelector empty { juce::StringArray() };
    empty.setSize (76, 124);
    bool called = false;
    empty.onChange = [&called] (int) { called = true; };
    empty.mouseDown (mouseEventAt (empty, { 10.0f, 50.0f }));
    EXPECT_FALSE (called);
    EXPECT_EQ (empty.getSelectedIndex(), 0);
    EXPECT_TRUE (isFullyTransparent (snapshot (empty)));

    selector.setSize (76, 0);
    changes.clear();
    clickAt (0.0f);
    clickAt (10.0f);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (selector.getSelectedIndex(), 0);

    juce::Image image (juce::Image::ARGB, 76, 10, true);
    juce::Graphics g (image);
    selector.paint (g);
    EXPECT_TRUE (isFullyTransparent (image));
}
