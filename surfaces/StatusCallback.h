#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A short status for the preset bar's status line: its text and whether it reports a success
// (accent colour) or a failure (warm colour).
using StatusCallback = std::function<void (const juce::String& text, bool ok)>;
