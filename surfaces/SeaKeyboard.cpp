#include "SeaKeyboard.h"

#include "HarmonyTables.h"
#include "SeaKeys.h"
#include "ViewModel.h"

#include <cmath>

using marivel::floorDiv;
using marivel::pitchClass;

using seakeys::isBlackNote;

namespace
{
// Layout, in the view's own units.
constexpr float keyboardInsetX = 12.0f;
constexpr float keyboardTopFromBottom = 124.0f;
constexpr float keyboardHeight = 114.0f;
constexpr int numWhiteKeys = 29;
constexpr float blackKeyWidth = 0.64f; // of a white key's slot
constexpr float blackKeyHeight = 0.6f; // of the keyboard's height

// Playing.
constexpr int topVelocity = 40;
constexpr int velocitySpan = 87; // top edge 40, bottom row 127
constexpr int glissandoVelocity = 96;

// White keys from the lowest key up to, not including, the note.
int whiteKeysBelow (int note)
{
    static constexpr int whiteBeforePitchClass[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    const int fromLowest = note - SeaKeyboard::lowestKey;
    return floorDiv (fromLowest, 12) * 7 + whiteBeforePitchClass[pitchClass (fromLowest)];
}

int whiteKeyNote (int whiteIndex)
{
    static constexpr int whiteOffsets[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return SeaKeyboard::lowestKey + (whiteIndex / 7) * 12 + whiteOffsets[whiteIndex % 7];
}

} // namespace

SeaKeyboard::~SeaKeyboard()
{
    if (heldNote >= 0)
        releaseNote (heldNote);
}

void SeaKeyboard::layOut (juce::Rectangle<int> viewBounds)
{
    const auto w = (float) viewBounds.getWidth(), h = (float) viewBounds.getHeight();
    area = { keyboardInsetX, h - keyboardTopFromBottom, w - 2.0f * keyboardInsetX, keyboardHeight };
}

float SeaKeyboard::whiteKeyWidth() const
{
    return area.getWidth() / (float) numWhiteKeys;
}

float SeaKeyboard::keyX (int note) const
{
    const float n = (float) whiteKeysBelow (note);
    return area.getX() + (isBlackNote (note) ? n : n + 0.5f) * whiteKeyWidth();
}

juce::Rectangle<float> SeaKeyboard::keyBounds (int note) const
{
    const float slot = whiteKeyWidth();
    const float x = keyX (note);
    if (isBlackNote (note))
        return { x - 0.5f * blackKeyWidth * slot, area.getY(), blackKeyWidth * slot,
                 blackKeyHeight * area.getHeight() };
    return { x - 0.5f * slot + 1.0f, area.getY(), slot - 2.0f, area.getHeight() };
}

int SeaKeyboard::noteAt (juce::Point<float> point) const
{
    if (point.x < area.getX() || point.y < area.getY() || point.x >= area.getRight() || point.y >= area.getBottom())
        return -1;

    for (int note = lowestKey; note <= highestKey; ++note)
        if (isBlackNote (note) && keyBounds (note).contains (point))
            return note;

    // A white key owns its whole slot, so the gap between two keys is split at the slot border.
    const float slot = whiteKeyWidth();
    if (slot <= 0.0f)
        return -1;
    const int index = (int) std::floor ((point.x - area.getX()) / slot);
    return whiteKeyNote (juce::jlimit (0, numWhiteKeys - 1, index));
}

int SeaKeyboard::velocityAt (int note, juce::Point<float> point) const
{
    // The ramp runs from the key's top edge to its last unit row, so the bottom edge plays 127.
    const auto key = keyBounds (note);
    const double span = juce::jmax (1.0, (double) key.getHeight() - 1.0);
    const double velocity = (point.y - key.getY()) * velocitySpan / span + topVelocity;
    return juce::jlimit (30, 127, (int) std::floor (velocity + 1.0e-3));
}

//==============================================================================
// Mouse play.

void SeaKeyboard::press (juce::Point<float> point)
{
    const int note = noteAt (point);
    if (note >= 0)
        setHeldNote (note, velocityAt (note, point));
}

void SeaKeyboard::glide (juce::Point<float> point)
{
    const int note = noteAt (point);
    if (note >= 0 && note != heldNote)
        setHeldNote (note, glissandoVelocity);
}

void SeaKeyboard::release()
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = -1;
}

void SeaKeyboard::setHeldNote (int note, int velocity)
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = note;
    if (note >= 0)
        processor.pushUiNote (note, velocity, false);
}

void SeaKeyboard::releaseNote (int note)
{
    // The processor's note queue never loses a release, even when it is full.
    if (juce::isPositiveAndBelow (note, 128))
        processor.pushUiNote (note, 0, false);
}
