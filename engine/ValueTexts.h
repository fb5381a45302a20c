#pragma once

// Value texts of the parameters, and the note-name parser for the three note parameters.
// Plain UTF-8 strings; the parameter layout wraps them for the framework.

#include "TextNumbers.h"

#include <string>

namespace marivel
{

std::string noteNameText (int note);       // sharps, middle C (60) reads C3
std::string signedIntText (int value);     // +3, 0, -12
std::string millisecondText (float value); // 0.0 ms, 9.9 ms, 10 ms, 12.3 ms
std::string plusMinusText (float value);   // ±0, ±12
std::string twoDecimalText (float value);  // 0.00, -0.35
std::string percentText (float value);     // 25 %, 100 %
std::string decibelText (float value);     // -12.0 dB

// Typed note: a plain number, or a note name such as C3, c#4, Bb2. Never overflows.
int noteNameFromText (const std::string& text);

} // namespace marivel
