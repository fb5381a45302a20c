#pragma once

// Where a dragged clip waits for the drop: a folder of the temporary folder that only this user can
// enter, one per plug-in instance, so no other account can read, replace or redirect the file.

#include <juce_core/juce_core.h>

// The folder inside `temporaryFolder` for the instance named by `instanceTag`, created with owner-only
// rights when missing. An existing entry is used only when it is a real folder (not a symbolic link)
// owned by this user and closed to everyone else. File() when no such folder can be had.
juce::File makePrivateDragFolder (const juce::File& temporaryFolder, const juce::String& instanceTag);

// A tag that names one live object of this process without revealing its address.
juce::String makeInstanceTag (const void* instance);
