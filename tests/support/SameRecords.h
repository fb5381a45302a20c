/*
 * Compares pad sets over the four fields of each of eight pads, and learned shapes over count and
 * the intervals it covers.
 */
#pragma once

// Field-by-field comparisons of the pad and learned-shape records for assertions.

#include "HarmonyTypes.h"

inline bool samePads (const marivel::PadSet& a, const marivel::PadSet& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.pads[i].degree != b.pads[i].degree || a.pads[i].type != b.pads[i].type
            || a.pads[i].inversion != b.pads[i].inversion || a.pads[i].octave != b.pads[i].octave)
            return false;
    return true;
}

inline bool sameLearned (const marivel::LearnedShape& a, const marivel::LearnedShape& b)
{
    if (a.count != b.count)
        return false;
    // Intervals beyond count are never compared, so leftover values there do not matter.
    for (int i = 0; i < a.count; ++i)
        if (a.intervals[i] != b.intervals[i])
            return false;
    return true;
}
