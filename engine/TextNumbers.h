#pragma once

namespace marivel
{

// Reads a signed decimal integer from typed or stored text: leading white space skipped, one optional
// sign, digits up to the first other character, no digits give 0. Saturates at the limits of int
// instead of overflowing; nullptr reads 0.
int readSaturatingInt (const char* text);

} // namespace marivel
