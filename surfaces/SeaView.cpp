/*
 * Drives the sea view from its tick: each tick advances a clamped clock, pulls the key, the last
 * chord and the sounding and held note masks from the view model, and reports whether anything
 * still needs repainting. A chord with a new serial rebuilds the label, emits three staggered
 * bubbles per chord note and sets the glow to full. While notes sound, bubbles rise periodically
 * and the glow eases toward 1, otherwise toward 0.35. Layout and painting go to the painter, which
 * is told of key, chord and size changes and supplies the areas to repaint.
 */
#include "SeaView.h"

#include "SeaKeys.h"
#include "TickSources.h"
#include "ViewModel.h"

#include <cmath>
#include <iterator>

using marivel::LastChordInfo;
using marivel::makeChordLabel;

using seakeys::testBit;

namespace
{
// Layout, in the view's own units.
constexpr float labelTop = 8.0f;
constexpr float labelHeight = 76.0f;
// Added to the label's bottom to give the height passed to water.move.
constexpr float bubbleEndAboveLabel = 6.0f;
constexpr float bubbleStartAboveKeys = 6.0f;

// Seconds between bursts of bubbles from every sounding key.
constexpr float periodicBubbleSeconds = 0.45f;
} // namespace

SeaView::SeaView (ViewModel& owner) : processor (owner), tickSources (&SystemTickSources::instance()), keyboard (owner)
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Setting the sources also seeds lastTime, so the first tick's step is measured from
    // construction.
    setTickSources (SystemTickSources::instance());
}

void SeaView::setTickSources (TickSources& sources)
{
    tickSources = &sources;
    lastTime = sources.nowSeconds();
}

//==============================================================================
// Per-tick update.

bool SeaView::tick()
{
    const float dt = advanceClock (tickSources->nowSeconds());
    bool changed = followKey();
    // The follow call comes before the || so it runs even when something already changed.
    changed = followLastChord() || changed;
    changed = followMasks() || changed;
    const bool anySounding = (soundingBits[0] | soundingBits[1] | soundingBits[2] | soundingBits[3]) != 0;
    if (anySounding)
        emitPeriodicBubbles (dt);
    changed = moveGlow (dt, anySounding) || changed;
    const bool anyBubble = water.move (dt, labelArea.getBottom() + bubbleEndAboveLabel);
    return changed || anySounding || anyBubble || isMouseOverOrDragging();
}

float SeaView::advanceClock (double now)
{
    // A stalled tick of 2 s advances the animation only 0.1 s; a clock that went backwards gives
    // 0.
    const double dt = juce::jlimit (0.0, 0.1, now - lastTime);
    lastTime = now;
    return (float) dt;
}

bool SeaView::followKey()
{
    const auto settings = processor.getChordSettings();
    if (settings.root == keyRoot && settings.scale == keyScale)
        return false;
    keyRoot = settings.root;
    keyScale = settings.scale;
    painter.keyChanged();
    return true;
}

bool SeaView::followLastChord()
{
    const LastChordInfo info = processor.readLastChord();
    if (info.serial == lastSerial)
        return false;
    lastSerial = info.serial;

    // A negative count becomes 0, and a count past the notes array is cut to its size.
    const int count = juce::jlimit (0, (int) std::size (info.notes), info.count);
    label = makeChordLabel (info.notes, count, info.bassNote, info.soundingRootPc, info.rootPc, keyScale, keyRoot,
                            info.borrowed != 0);
    chordNoteCount = juce::jmin (count, (int) std::size (chordNotes));
    for (int i = 0; i < chordNoteCount; ++i)
        chordNotes[i] = info.notes[i];
    // Any negative bass becomes -1, which matches no key.
    bassNote = info.bassNote >= 0 ? info.bassNote : -1;

    // Delay is 0.05 per note plus 0.35 per burst: the third note's second burst waits 0.1 + 0.35 =
    // 0.45.
    for (int i = 0; i < chordNoteCount; ++i)
        for (int j = 0; j < 3; ++j)
            emitBubble (chordNotes[i], chordNotes[i] == bassNote, 0.05f * (float) i + 0.35f * (float) j);

    painter.chordChanged();
    glow = 1.0f;
    return true;
}

bool SeaView::followMasks()
{
    uint32_t sounding[4] {};
    uint32_t held[4] {};
    processor.getSoundingNoteMask (sounding);
    processor.getHeldNoteMask (held);
    bool changed = false;
    for (int w = 0; w < 4; ++w)
    {
        // Compared before copying, and all four words are copied even once a change is found.
        changed = changed || sounding[w] != soundingBits[w] || held[w] != heldBits[w];
        soundingBits[w] = sounding[w];
        heldBits[w] = held[w];
    }
    return changed;
}

void SeaView::emitPeriodicBubbles (float dt)
{
    bubbleTimer += dt;
    // Fires only once the timer passes 0.45; the reset to zero drops the overshoot.
    if (bubbleTimer <= periodicBubbleSeconds)
        return;
    bubbleTimer = 0.0f;
    for (int note = lowestKey; note <= highestKey; ++note)
        if (isSounding (note))
            emitBubble (note, note == bassNote, 0.0f);
}

bool SeaView::moveGlow (float dt, bool anySounding)
{
    const float target = anySounding ? 1.0f : 0.35f;
    // Within 0.01 of the target the glow stops moving and reports no change, letting the tick go
    // idle.
    if (std::abs (glow - target) <= 0.01f)
        return false;
    // Eases by 3·dt of the gap, capped at all of it: at dt 0.1 a glow of 0.35 heading to 1 moves
    // to 0.545.
    glow += (target - glow) * juce::jmin (3.0f * dt, 1.0f);
    return true;
}

void SeaView::emitBubble (int note, bool isBass, float delay)
{
    // Only keys on the drawn keyboard have a place to start from.
    if (note < lowestKey || note > highestKey)
        return;
    water.emit (keyboard.keyX (note), keyboard.getArea().getY() - bubbleStartAboveKeys, isBass, delay);
}

bool SeaView::isSounding (int note) const
{
    return testBit (soundingBits, note);
}

bool SeaView::isHeld (int note) const
{
    return testBit (heldBits, note);
}

float SeaView::labelOpacity() const
{
    // The resting glow of 0.35 gives opacity 0.35; the floor is 0.3.
    return juce::jlimit (0.3f, 1.0f, glow);
}

float SeaView::clockTime() const
{
    // Wrapping at 100000 s keeps the time small enough that a float still resolves fractions of a
    // second.
    return (float) std::fmod (tickSources->nowSeconds(), 100000.0);
}

//==============================================================================
// Layout and painting.

void SeaView::resized()
{
    keyboard.layOut (getLocalBounds());
    labelArea = { 0.0f, labelTop, (float) getWidth(), labelHeight };
    painter.resized();
}

void SeaView::paint (juce::Graphics& g)
{
    painter.paint (g);
}

void SeaView::repaintChanges()
{
    painter.addChanges (repaintAreas);
    for (const auto& area : repaintAreas)
        repaint (area);
}
