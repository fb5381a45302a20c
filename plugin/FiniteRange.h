#pragma once

#include <juce_core/juce_core.h>

// A float parameter's range that never gives a not-a-number. The framework hands a host's value, an
// automation point and the number a typed text reads as ("nan") to the range unchecked, and a slider
// attached to the parameter chases a not-a-number without end, since it never equals itself. Here such
// a value stands for `fallback` (the parameter's default); every other value maps, snaps and clamps
// exactly as the framework's own range of this start, end, step and skew does.
juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float skew, float fallback);
