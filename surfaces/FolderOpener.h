#pragma once

// Opens a folder in the system's file browser, reporting failure honestly.

#include <juce_core/juce_core.h>

// The desktop opener found on `searchPath` (a PATH-style list of folders), or File() when none is there.
juce::File findDesktopOpener (const juce::String& searchPath);

// False when the folder is missing or no file browser can be started for it. On Linux the framework
// reports success as soon as it has started a shell, so a desktop opener must exist first.
bool openFolderInFileBrowser (const juce::File& folder);
