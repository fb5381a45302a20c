#pragma once

// The project's French texts (the window's, the parameters' choices, the presets' names) are UTF-8 byte
// strings (u8 literals and the engine's names): these read them as such, never as the platform's narrow
// encoding.

#include <juce_core/juce_core.h>

#include <string>

inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

inline juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str(), (int) text.size());
}
