#pragma once

// Where a dragged clip waits for the drop: a folder of the temporary folder that only this user can
// enter, one per plug-in instance, so no other account can read, replace or redirect the file.

#include <juce_core/juce_core.h>

#include <vector>

// One plug-in instance's drag folder over the instance's life. Its folder inside a temporary folder is
// created with owner-only rights when a drag first asks for it; an existing entry is used only when it
// is a real folder (not a symbolic link) owned by this user and closed to everyone else. When the
// instance goes (a drop may still read the file after the window has closed), it removes the files it
// handed out and the folders it created, and nothing else: no link is followed, a file that is no
// longer a regular file is left, and a folder that holds anything more stays.
class PrivateDragFolder
{
public:
    explicit PrivateDragFolder (const juce::String& instanceTag);
    ~PrivateDragFolder();

    // The file of this name in the instance's folder inside `temporaryFolder`; File() when no such
    // folder can be had.
    juce::File fileFor (const juce::File& temporaryFolder, const juce::String& fileName);

    // What the destructor does; afterwards nothing is left to remove.
    void removeWhatWasMade();

private:
    struct Made
    {
        juce::File folder;
        bool createdHere = false;
        juce::StringArray fileNames;
    };

    juce::String tag;
    std::vector<Made> made;

    JUCE_DECLARE_NON_COPYABLE (PrivateDragFolder)
};

// A tag that names one live object of this process without revealing its address.
juce::String makeInstanceTag (const void* instance);
