#pragma once

// Reading a folder the user fills by hand (presets copied, unzipped or made elsewhere). An entry there
// may be a folder, a FIFO or a device, or a link to one, may change between listing and reading, and
// its name may be any bytes. The framework's directory iteration reads past a buffer on a name that is
// not UTF-8, and opening a FIFO waits for a writer for ever, so neither is left to it.

#include <juce_core/juce_core.h>

// The regular files (or links to one) directly inside `folder` whose names end with `suffix`
// (compared as the system compares names), unsorted. Names that are not strict UTF-8 are left
// out. Empty when the folder cannot be read.
juce::Array<juce::File> listRegularFiles (const juce::File& folder, const juce::String& suffix);

// The whole content of a regular file of at most maxBytes bytes. False, with `bytes` empty, for
// anything else: a missing or unreadable file, a folder, a FIFO or a device, or a larger file. Never
// waits for a writer.
bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);
