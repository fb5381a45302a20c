#pragma once

#include <juce_core/juce_core.h>

// The file the framework's VST3 hosting is given for a bundle. On Linux it loads the bundle by its
// folder; on Windows it wants the module inside (Contents/x86_64-win/<name>.vst3). Anything that is
// not such a bundle folder is passed on as it is.
juce::File pluginBinaryFor (const juce::File& bundle);
