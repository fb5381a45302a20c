#pragma once

// Progression generator for the pads and next-chord suggestions for the circle of fifths.
// Pure functions of their arguments: no state, callable from any thread.

#include "HarmonyTypes.h"
#include "Xorshift32.h"

#include <cstdint>

namespace marivel
{

// Eight pads from two four-chord phrases of the style's templates; the same seed gives the same pads.
PadSet generateProgression (int style, int scale, uint32_t seed);

// How well each scale degree would follow the current one, 0..1; entries past the scale's note count stay 0.
struct DegreeWeights
{
    float weights[12];
};
DegreeWeights nextDegreeWeights (int scale, int currentDegree, int style);

// The three best next degrees, best first, -1 for an empty place.
struct DegreeSuggestions
{
    int32_t degrees[3];
};
DegreeSuggestions suggestNextDegrees (int scale, int currentDegree, int style);

} // namespace marivel
