#pragma once

// The two small text forms in which a preset states its pads and a learned chord shape.
// Message thread only (they build strings); pure functions of their input.

#include "HarmonyTypes.h"
#include "TextNumbers.h"

#include <string>

namespace marivel
{

// Pad items separated by blanks, each "degree/code[/inversion[/octave]]", degree counted from 1.
// nullptr or missing items give the default pad.
PadSet parsePadsText (const char* text);

// Up to eight blank-separated intervals, each clamped to 0..127; nullptr gives an empty shape.
LearnedShape parseLearnedText (const char* text);

// The learned intervals joined by single blanks ("0 3 7 10"), the empty text for an empty shape.
std::string learnedShapeToText (const LearnedShape& shape);

} // namespace marivel
