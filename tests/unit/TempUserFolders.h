#pragma once

// Points the user's Documents and Music folders at a fresh temporary folder for one test.

#include "UserFolders.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>

struct TempUserFolders
{
    TempUserFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("marivel-test-" + juce::String::toHexString (juce::Random().nextInt64()),
                                              {}, false))
    {
        documents.createDirectory();
        music.createDirectory();
        setUserFoldersForTesting (documents, music);
    }

    // By the system's own calls: a test may leave names behind that are not UTF-8, FIFOs or unreadable
    // entries, which the framework's folder iteration does not survive.
    ~TempUserFolders()
    {
        clearUserFoldersForTesting();
        std::error_code ignored;
        std::filesystem::remove_all (rootPath(), ignored);
    }

    // Every entry below the root that is not a folder, hidden ones included, as paths relative to it.
    juce::StringArray allFiles() const
    {
        juce::StringArray paths;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator (rootPath(), error))
            if (! entry.is_directory())
                paths.add (
                    juce::String::fromUTF8 (entry.path().lexically_relative (rootPath()).generic_u8string().c_str()));
        paths.sort (false);
        return paths;
    }

    // From UTF-8 explicitly: a narrow path means the ANSI code page on Windows.
    std::filesystem::path rootPath() const { return std::filesystem::u8path (root.getFullPathName().toRawUTF8()); }

    juce::File root;
    juce::File documents { root.getChildFile ("Documents") };
    juce::File music { root.getChildFile ("Music") };
};
