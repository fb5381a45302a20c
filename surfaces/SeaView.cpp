#include "SeaView.h"

#include "ViewModel.h"
#include "SeaKeys.h"
#include "TickSources.h"
#include "ThreadRandom.h"

#include <cmath>
#include <iterator>

using marivel::floorDiv;
using marivel::LastChordInfo;
using marivel::makeChordLabel;
using marivel::pitchClass;

using seakeys::isBlackNote;
using seakeys::testBit;

namespace
{
// Layout, in the view's own units.
constexpr float keyboardInsetX = 12.0f;
constexpr float keyboardTopFromBottom = 124.0f;
constexpr float keyboardHeight = 114.0f;
constexpr float labelTop = 8.0f;
constexpr float labelHeight = 76.0f;
constexpr int numWhiteKeys = 29;
constexpr float blackKeyWidth = 0.64f; // of a white key's slot
constexpr float blackKeyHeight = 0.6f; // of the keyboard's height
constexpr float bubbleEndAboveLabel = 6.0f;
constexpr float bubbleStartAboveKeys = 6.0f;

// Playing.
constexpr int topVelocity = 40;
constexpr int velocitySpan = 87; // top edge 40, bottom row 127
constexpr int glissandoVelocity = 96;
constexpr float periodicBubbleSeconds = 0.45f;

// White keys from the lowest key up to, not including, the note.
int whiteKeysBelow (int note)
{
    static constexpr int whiteBeforePitchClass[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    const int fromLowest = note - SeaView::lowestKey;
    return floorDiv (fromLowest, 12) * 7 + whiteBeforePitchClass[pitchClass (fromLowest)];
}

int whiteKeyNote (int whiteIndex)
{
    static constexpr int whiteOffsets[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return SeaView::lowestKey + (whiteIndex / 7) * 12 + whiteOffsets[whiteIndex % 7];
}

} // namespace

SeaView::SeaView (ViewModel& owner) : processor (owner), tickSources (&SystemTickSources::instance())
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTickSources (SystemTickSources::instance());
}

void SeaView::setTickSources (TickSources& sources)
{
    tickSources = &sources;
    lastTime = sources.nowSeconds();
}

SeaView::~SeaView()
{
    if (heldNote >= 0)
        releaseNote (heldNote);
}

//==============================================================================
// Keyboard geometry.

float SeaView::whiteKeyWidth() const
{
    return keyboardArea.getWidth() / (float) numWhiteKeys;
}

float SeaView::keyX (int note) const
{
    const float n = (float) whiteKeysBelow (note);
    return keyboardArea.getX() + (isBlackNote (note) ? n : n + 0.5f) * whiteKeyWidth();
}

juce::Rectangle<float> SeaView::keyBounds (int note) const
{
    const float slot = whiteKeyWidth();
    const float x = keyX (note);
    if (isBlackNote (note))
        return { x - 0.5f * blackKeyWidth * slot, keyboardArea.getY(), blackKeyWidth * slot,
                 blackKeyHeight * keyboardArea.getHeight() };
    return { x - 0.5f * slot + 1.0f, keyboardArea.getY(), slot - 2.0f, keyboardArea.getHeight() };
}

int SeaView::noteAt (juce::Point<float> point) const
{
    if (point.x < keyboardArea.getX() || point.y < keyboardArea.getY() || point.x >= keyboardArea.getRight()
        || point.y >= keyboardArea.getBottom())
        return -1;

    for (int note = lowestKey; note <= highestKey; ++note)
        if (isBlackNote (note) && keyBounds (note).contains (point))
            return note;

    // A white key owns its whole slot, so the gap between two keys is split at the slot border.
    const float slot = whiteKeyWidth();
    if (slot <= 0.0f)
        return -1;
    const int index = (int) std::floor ((point.x - keyboardArea.getX()) / slot);
    return whiteKeyNote (juce::jlimit (0, numWhiteKeys - 1, index));
}

int SeaView::velocityAt (int note, juce::Point<float> point) const
{
    // The ramp runs from the key's top edge to its last unit row, so the bottom edge plays 127.
    const auto key = keyBounds (note);
    const double span = juce::jmax (1.0, (double) key.getHeight() - 1.0);
    const double velocity = (point.y - key.getY()) * velocitySpan / span + topVelocity;
    return juce::jlimit (30, 127, (int) std::floor (velocity + 1.0e-3));
}

//==============================================================================
// Mouse play: at most one key, released exactly as it was pressed.

void SeaView::mouseDown (const juce::MouseEvent& event)
{
    const int note = noteAt (event.position);
    if (note >= 0)
        setHeldNote (note, velocityAt (note, event.position));
}

void SeaView::mouseDrag (const juce::MouseEvent& event)
{
    const int note = noteAt (event.position);
    if (note >= 0 && note != heldNote)
        setHeldNote (note, glissandoVelocity);
}

void SeaView::mouseUp (const juce::MouseEvent&)
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = -1;
}

void SeaView::setHeldNote (int note, int velocity)
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = note;
    if (note >= 0)
        processor.pushUiNote (note, velocity, false);
}

void SeaView::releaseNote (int note)
{
    // The processor's note queue never loses a release, even when it is full.
    if (juce::isPositiveAndBelow (note, 128))
        processor.pushUiNote (note, 0, false);
}

//==============================================================================
// Per-tick update.

bool SeaView::tick()
{
    const float dt = advanceClock (tickSources->nowSeconds());
    bool changed = followKey();
    changed = followLastChord() || changed;
    changed = followMasks() || changed;
    const bool anySounding = (soundingBits[0] | soundingBits[1] | soundingBits[2] | soundingBits[3]) != 0;
    if (anySounding)
        emitPeriodicBubbles (dt);
    changed = moveGlow (dt, anySounding) || changed;
    const bool anyBubble = moveBubbles (dt);
    return changed || anySounding || anyBubble || isMouseOverOrDragging();
}

float SeaView::advanceClock (double now)
{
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
    keysDirty = true;
    labelDirty = true;
    return true;
}

bool SeaView::followLastChord()
{
    const LastChordInfo info = processor.readLastChord();
    if (info.serial == lastSerial)
        return false;
    lastSerial = info.serial;

    const int count = juce::jlimit (0, (int) std::size (info.notes), info.count);
    label = makeChordLabel (info.notes, count, info.bassNote, info.soundingRootPc, info.rootPc, keyScale, keyRoot,
                            info.borrowed != 0);
    chordNoteCount = juce::jmin (count, (int) std::size (chordNotes));
    for (int i = 0; i < chordNoteCount; ++i)
        chordNotes[i] = info.notes[i];
    bassNote = info.bassNote >= 0 ? info.bassNote : -1;

    for (int i = 0; i < chordNoteCount; ++i)
        for (int j = 0; j < 3; ++j)
            emitBubble (chordNotes[i], chordNotes[i] == bassNote, 0.05f * (float) i + 0.35f * (float) j);

    labelDirty = true;
    labelLayout = layOutLabel();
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
        changed = changed || sounding[w] != soundingBits[w] || held[w] != heldBits[w];
        soundingBits[w] = sounding[w];
        heldBits[w] = held[w];
    }
    return changed;
}

void SeaView::emitPeriodicBubbles (float dt)
{
    bubbleTimer += dt;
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
    if (std::abs (glow - target) <= 0.01f)
        return false;
    glow += (target - glow) * juce::jmin (3.0f * dt, 1.0f);
    return true;
}

bool SeaView::moveBubbles (float dt)
{
    const float endY = labelArea.getBottom() + bubbleEndAboveLabel;
    bool anyActive = false;
    for (auto& b : bubbles)
    {
        if (! b.active)
            continue;
        b.age += dt;
        b.y -= dt * b.speed;
        b.x += std::sin (3.0f * b.age + b.phase) * 8.0f * dt;
        b.active = b.y >= endY;
        anyActive = anyActive || b.active;
    }
    return anyActive;
}

void SeaView::emitBubble (int note, bool isBass, float delay)
{
    // Only keys on the drawn keyboard have a place to start from.
    if (note < lowestKey || note > highestKey)
        return;
    for (auto& b : bubbles)
    {
        if (b.active)
            continue;
        auto& random = threadRandom();
        b.active = true;
        b.isBass = isBass;
        b.x = keyX (note);
        b.y = b.startY = keyboardArea.getY() - bubbleStartAboveKeys + 40.0f * delay;
        b.radius = 2.5f + 4.5f * random.nextFloat();
        b.phase = 6.28f * random.nextFloat();
        b.speed = 55.0f + 40.0f * random.nextFloat();
        b.age = 0.0f;
        return;
    }
}

int SeaView::countActiveBubbles() const
{
    int n = 0;
    for (const auto& b : bubbles)
        n += b.active ? 1 : 0;
    return n;
}

bool SeaView::isSounding (int note) const
{
    return testBit (soundingBits, note);
}
bool SeaView::isHeld (int note) const
{
    return testBit (heldBits, note);
}

//==============================================================================
// Layout (the painting is in SeaViewPaint.cpp).

void SeaView::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    keyboardArea = { keyboardInsetX, h - keyboardTopFromBottom, w - 2.0f * keyboardInsetX, keyboardHeight };
    labelArea = { 0.0f, labelTop, w, labelHeight };
    keysDirty = true;
    labelLayout = layOutLabel();
    labelLayer.reset(); // laid out again: drawn again at the next paint
    forgetKeptLabels();
}
