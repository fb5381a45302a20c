#pragma once

// Characters that have no place in a name the plug-in shows or turns into a file name.

#include <juce_core/juce_core.h>

// C0 and C1 control characters and DEL.
inline bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The invisible marks, embeddings, overrides and isolates that change the direction of the text around
// them (a right-to-left override can make "evil.exe" look like "exe.live").
inline bool isBidirectionalControl (juce::juce_wchar c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// A lone surrogate or a number past Unicode: no file name or text file can hold it as it is.
inline bool isUnwritableCodePoint (juce::juce_wchar c)
{
    return (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
}
