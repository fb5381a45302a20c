#pragma once

// Snapshot sampling and mask checks shared by the sea, whirlpool and voicing view tests.

#include "ProcessorHarness.h"
#include "SoundingNotes.h"
#include "SyntheticMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace seatest
{
inline bool maskHas (const uint32_t mask[4], int note)
{
    return ((mask[note >> 5] >> (note & 31)) & 1u) != 0;
}

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline juce::Colour pixel (const juce::Image& image, juce::Point<float> at)
{
    return image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y));
}
} // namespace seatest
