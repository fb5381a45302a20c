#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A short message for the preset bar's status line: its text, and whether it reports success
// (accent colour) or a problem (warm colour). The pads and the drag pill hold one as `onStatus`.
using StatusCallback = std::function<void (const juce::String& text, bool ok)>;
