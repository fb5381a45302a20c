#pragma once

// Writes a whole file or nothing: the bytes go to a temporary file beside the target, are checked on
// disk, then moved over the target in one step. A failure leaves any earlier file untouched and no
// partial file behind.

#include <juce_core/juce_core.h>

// Creates the target's parent folder (with its parents) first. Returns true only when the target
// holds exactly these bytes.
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);
