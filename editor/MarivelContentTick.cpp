// The interface tick: what the editor's 16 ms timer runs on the content.

#include "MarivelContent.h"

#include "ContentLayout.h"
#include "ViewModel.h"
#include "TickSources.h"
#include "controls/Knob.h"

namespace
{
// The interface stays busy this many ticks (about 1.44 s) after the pointer leaves the window.
constexpr int pointerHoldTicks = 90;
// Full repaints (which move the backdrop's waves on): 8 a second while busy, 4 otherwise.
constexpr double busyRepaintInterval = 0.125;
constexpr double idleRepaintInterval = 0.25;
} // namespace

bool MarivelContent::update()
{
    // First, so the learn box below already shows a freshly learned shape.
    processor.commitLearnedChord();

    const auto activity = tickViews();
    scalePanel.refreshIfNeeded();
    const auto pointerOver = trackPointerHold();

    const auto busy = activity.padsAnimating || activity.presetAnimating || activity.seaActive || mouseHoldTicks > 0
                   || processor.isLearning() || processor.isDetecting();

    repaintForTick (busy, activity, pointerOver);
    return busy;
}

MarivelContent::ViewActivity MarivelContent::tickViews()
{
    ViewActivity activity;
    activity.presetAnimating = presetBar.tick();
    activity.seaActive = sea.tick();
    activity.whirlpoolChanged = whirlpool.update();
    activity.padsAnimating = pads.update();
    learnBox.update();

    // The voicing display follows played chords only while it is shown; it catches up when it returns.
    if (currentTab == ContentLayout::voicingTab)
        voicingView.update();

    if (activity.whirlpoolChanged)
        whirlpool.repaintChanges();

    return activity;
}

bool MarivelContent::trackPointerHold()
{
    if (tickSources->isPointerOver (*this))
    {
        mouseHoldTicks = pointerHoldTicks;
        return true;
    }

    mouseHoldTicks = juce::jmax (mouseHoldTicks - 1, 0);
    return false;
}

void MarivelContent::repaintForTick (bool busy, const ViewActivity& activity, bool pointerOver)
{
    const auto now = tickSources->nowSeconds();

    if (now - lastFullRepaintTime >= (busy ? busyRepaintInterval : idleRepaintInterval))
    {
        lastFullRepaintTime = now;
        ++fullRepaintCount;
        backdrop.invalidateBackground();
        repaint();
        return;
    }

    if (busy)
    {
        // Between full repaints only what animates: the sea (what moved on it), the whirlpool and the
        // title wave.
        if (activity.seaActive)
            sea.repaintChanges();

        whirlpool.repaintChanges();
        repaint (ContentLayout::titleWave);
    }

    updateHoveredKnob (pointerOver);
}

void MarivelContent::updateHoveredKnob (bool pointerOver)
{
    auto* knob = pointerOver ? findKnobUnderPointer() : nullptr;

    // A knob's liquid and glow follow the pointer and the clock, so the hovered one is redrawn every tick.
    if (knob != nullptr)
        knob->repaint();

    if (hoveredKnob != nullptr && hoveredKnob != knob)
        hoveredKnob->repaint();

    hoveredKnob = knob;
}

Knob* MarivelContent::findKnobUnderPointer()
{
    Knob* found = nullptr;

    // The pointer may be over something outside the content (the resize corner, a tooltip, a menu, or
    // another window): the walk ends when it runs out of parents, and finds nothing unless it reached us.
    for (auto* component = tickSources->componentUnderPointer(); component != nullptr;
         component = component->getParentComponent())
    {
        if (component == this)
            return found;

        if (found == nullptr)
            found = dynamic_cast<Knob*> (component);
    }

    return nullptr;
}
