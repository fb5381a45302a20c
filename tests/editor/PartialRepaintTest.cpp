// The window as the screen shows it: between full repaints a tick repaints only what it changed, over
// layers mended piece by piece. What the screen holds after those partial repaints must be what one
// whole repaint with every layer drawn afresh makes, at every window size.

#include "EditorInWindow.h"
#include "ImageDifference.h"
#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "PluginEditor.h"
#include "ProcessorHarness.h"
#include "RecordingWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The editor in a window that keeps what it painted, on a processor fed a stream of notes (each tick a
// few new ones, each held for two ticks), its tick driven by hand.
struct ShownWindow : EditorInWindow
{
    explicit ShownWindow (int width) : EditorInWindow (width), scale ((float) width / (float) designWidth) {}

    void playBlock (int newNotes)
    {
        for (int k = 0; k < newNotes; ++k)
        {
            if (played >= 2 * newNotes)
                harness.noteOff (1, pitch (played - 2 * newNotes), k);
            harness.noteOn (1, pitch (played), 90, k);
            ++played;
        }
        harness.run (768);
    }

    static int pitch (int n) { return 36 + (7 * n) % 48; }

    // One tick, its areas painted on the screen; returns them.
    juce::RectangleList<int> tick (int newNotes = 3)
    {
        if (newNotes > 0)
            playBlock (newNotes);
        else
            harness.run (768);
        sources.now += 0.016;
        content().update();
        return peer().paintPendingAreasOnto (screen);
    }

    // The whole window painted again with the sea's and the whirlpool's layers drawn afresh, at the
    // same clock; it becomes what the screen shows.
    juce::Image paintAfresh()
    {
        content().getSea().resized();
        content().getWhirlpool().resized();
        return paintWhole();
    }

    juce::Rectangle<int> onScreen (juce::Rectangle<int> design) const
    {
        return design.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
    }

    float scale = 1.0f;
    int played = 0;
};

} // namespace

TEST (PartialRepaints, LeaveTheScreenAsAWholeFreshRepaintWouldAtEverySize)
{
    for (const int width : { 700, 1000, 2000 })
    {
        SCOPED_TRACE (width);
        ShownWindow shown (width);
        // The title wave moves by the system's clock, not the window's: it is left out.
        const auto titleWave = shown.onScreen (ContentLayout::titleWave).expanded (2);

        for (int round = 0; round < 3; ++round)
        {
            // Chords coming and going (keys lit and unlit, names, bubbles, suggestions), then one held.
            for (int i = 0; i < 11; ++i)
                shown.tick (round == 2 ? 0 : 3);

            const auto fresh = shown.paintAfresh();
            const auto everything = fresh.getBounds();
            EXPECT_LE (largestDifference (shown.screen, fresh, everything, titleWave), 1) << "round " << round;
            shown.screen = fresh;
        }
    }
}

// While a chord holds, the chord's name, the keys below the water lines and the circle stay as they are:
// a tick repaints the water over the keys, the bubbles and the turning swirl, not them.
TEST (PartialRepaints, ASteadyChordLeavesItsNameAndTheCircleUnpainted)
{
    ShownWindow shown (1000);
    shown.tick (3);
    for (int i = 0; i < 12; ++i)
        shown.tick (0);

    const auto areas = shown.tick (0);
    auto& sea = shown.content().getSea();
    auto& whirlpool = shown.content().getWhirlpool();
    const auto nameCentre = sea.getBounds().getPosition() + juce::Point<int> (sea.getWidth() / 2, 33);
    EXPECT_FALSE (areas.containsPoint (nameCentre));
    EXPECT_TRUE (areas.containsPoint (sea.getBounds().getPosition() + juce::Point<int> (sea.getWidth() / 2, 200)));
    const auto keysBottomRow = sea.getKeyboardArea().toNearestInt().getBottom() - 6;
    EXPECT_FALSE (
        areas.containsPoint (sea.getBounds().getPosition() + juce::Point<int> (sea.getWidth() / 2, keysBottomRow)));
    // The swirl stays inside the circle: the whirlpool's corners are not repainted, its centre is.
    EXPECT_FALSE (areas.containsPoint (whirlpool.getBounds().getPosition() + juce::Point<int> (2, 2)));
    EXPECT_TRUE (areas.containsPoint (whirlpool.getBounds().getCentre()));
}

// A new chord repaints the circle only where its nodes, names and arrows change, over a layer mended
// there: each such tick leaves the whirlpool as a whole fresh repaint would, pixel for pixel.
TEST (PartialRepaints, ANewChordRepaintsTheCircleOnlyWhereItChanged)
{
    for (const int width : { 700, 1000, 2000 })
    {
        SCOPED_TRACE (width);
        ShownWindow shown (width);
        auto& whirlpool = shown.content().getWhirlpool();
        const auto onScreen = shown.onScreen (whirlpool.getBounds());
        shown.tick (3);
        shown.screen = shown.paintAfresh();

        int newChords = 0;
        for (int i = 0; i < 24; ++i)
        {
            const int degree = whirlpool.getCurrentDegree(), next = whirlpool.getSuggestion (0);
            const int fullRepaints = shown.content().getFullRepaintCount();
            const auto areas = shown.tick (i % 4 == 3 ? 0 : 1 + i % 3);
            if (shown.content().getFullRepaintCount() != fullRepaints
                || (whirlpool.getCurrentDegree() == degree && whirlpool.getSuggestion (0) == next))
                continue;
            ++newChords;
            // The whirlpool's corners hold no node: a new chord leaves them unpainted.
            EXPECT_FALSE (areas.containsPoint (onScreen.getPosition() + juce::Point<int> (2, 2))) << "tick " << i;
            const auto fresh = shown.paintAfresh();
            // Below a pixel a unit, a mended area's edge may cross a shape's smoothed edge: a level at most.
            EXPECT_LE (largestDifference (shown.screen, fresh, onScreen, {}), shown.scale < 1.0f ? 1 : 0)
                << "tick " << i;
            shown.screen = fresh;
        }
        EXPECT_GE (newChords, 8);
    }
}

// Where the backdrop lies on the screen's pixels, the sea and the whirlpool compose their paint in frames
// of their own and lay each once: the window looks as when they paint straight into it, at whole and
// fractional scales, whole and between full repaints. (The framework flattens a curve a little
// differently at another place on the pixels, so a lone pixel of a small round mark may differ; an edge
// or a seam would be a line of them.)
TEST (PartialRepaints, ViewsComposedInFramesLookAsPaintedStraightIntoTheWindow)
{
    for (const int width : { 1000, 1200, 1400, 2000 })
    {
        SCOPED_TRACE (width);
        ShownWindow shown (width);
        for (int i = 0; i < 11; ++i)
            shown.tick (3);
        const auto views = shown.onScreen (ContentLayout::whirlpool).getUnion (shown.onScreen (ContentLayout::sea));

        shown.content().setFramesComposed (false);
        auto straight = shown.paintWhole();
        shown.content().setFramesComposed (true);
        shown.screen = shown.paintWhole();
        EXPECT_LE (longestDifferingRun (shown.screen, straight, views, 3), 2);

        // A tick between full repaints, its areas painted both ways over the pictures before it.
        shown.playBlock (3);
        shown.sources.now += 0.016;
        shown.content().update();
        const auto areas = shown.peer().getPendingAreas();
        shown.peer().paintPendingAreasOnto (shown.screen);
        shown.content().setFramesComposed (false);
        for (const auto& area : areas)
            shown.peer().repaint (area);
        shown.peer().paintPendingAreasOnto (straight);
        shown.content().setFramesComposed (true);
        EXPECT_LE (longestDifferingRun (shown.screen, straight, views, 3), 2);
    }
}
