/*
 * Resolves the user's Documents and Music folders. While an override is set, it returns that;
 * otherwise it returns the system's answer, but only if that answer is an absolute path. The
 * override is a function-local static guarded by a spin lock, and setting or clearing it replaces
 * both folders under one lock. A getter therefore never mixes a folder from one override with a
 * folder from another.
 */
#include "UserFolders.h"

namespace
{
struct FolderOverride
{
    juce::SpinLock lock;
    bool active = false;
    juce::File documents;
    juce::File music;
};

FolderOverride& folderOverride()
{
    static FolderOverride instance;
    return instance;
}

// A folder the system cannot name, or names relatively, counts as missing: writing into it would land
// wherever the working directory happens to be.
juce::File reportedFolder (juce::File::SpecialLocationType type)
{
    const auto folder = juce::File::getSpecialLocation (type);
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    return folder;
}

// The File member is chosen by pointer so both getters share one locked check. The system folder
// is asked for only after the lock is released.
juce::File overriddenOr (juce::File FolderOverride::*member, juce::File::SpecialLocationType type)
{
    auto& o = folderOverride();
    {
        const juce::SpinLock::ScopedLockType lock (o.lock);
        if (o.active)
            return o.*member;
    }
    return reportedFolder (type);
}
} // namespace

juce::File getUserDocumentsFolder()
{
    return overriddenOr (&FolderOverride::documents, juce::File::userDocumentsDirectory);
}

juce::File getUserMusicFolder()
{
    return overriddenOr (&FolderOverride::music, juce::File::userMusicDirectory);
}

void setUserFoldersForTesting (const juce::File& documents, const juce::File& music)
{
    auto& o = folderOverride();
    const juce::SpinLock::ScopedLockType lock (o.lock);
    o.active = true;
    o.documents = documents;
    o.music = music;
}

void clearUserFoldersForTesting()
{
    auto& o = folderOverride();
    const juce::SpinLock::ScopedLockType lock (o.lock);
    o.active = false;
    o.documents = juce::File();
    o.music = juce::File();
}
