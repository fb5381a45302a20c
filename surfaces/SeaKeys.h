#pragma once

// What the sea's tick and its painting share about its keys: which notes are black keys, and the
// 128-bit note masks it keeps.

#include "HarmonyTables.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace seakeys
{
constexpr uint32_t blackPitchClasses = 1354; // bits 1, 3, 6, 8, 10

inline bool isBlackNote (int note)
{
    return ((blackPitchClasses >> marivel::pitchClass (note)) & 1u) != 0;
}

inline bool testBit (const uint32_t bits[4], int note)
{
    return juce::isPositiveAndBelow (note, 128) && ((bits[note >> 5] >> (note & 31)) & 1u) != 0;
}
} // namespace seakeys
