#pragma once

// Points the user's Documents and Music folders at a fresh temporary folder for one test.

#include "UserFolders.h"

#include <juce_core/juce_core.h>

struct TempUserFolders
{
    TempUserFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("marivel-test-" + juce::String::toHexString (juce::Random().nextInt64()), {}, false))
    {
        documents.createDirectory();
        music.createDirectory();
        setUserFoldersForTesting (documents, music);
    }

    ~TempUserFolders()
    {
        clearUserFoldersForTesting();
        root.deleteRecursively();
    }

    // Every file below the root, hidden ones included, as paths relative to it.
    juce::StringArray allFiles() const
    {
        juce::StringArray paths;
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*"))
            paths.add (f.getRelativePathFrom (root));
        paths.sort (false);
        return paths;
    }

    juce::File root;
    juce::File documents { root.getChildFile ("Documents") };
    juce::File music { root.getChildFile ("Music") };
};
