// An instance's drag folder, in a real temporary folder: made private when a drag asks for it, and
// removed when the instance goes, with the clip handed out there and nothing else.

#include "PrivateDragFolder.h"

#include "PlatformGuards.h"
#include "TempUserFolders.h"

#include <gtest/gtest.h>

#include <functional>

#if ! MARIVEL_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
const juce::String clipName { "Marivel progression.mid" };

// Whether anything (a link included, even one that leads nowhere) sits at this path.
bool entryExists (const juce::File& f)
{
#if MARIVEL_WINDOWS
    return f.exists();
#else
    struct stat info
    {
    };
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
#endif
}

struct Scratch
{
    Scratch()
    {
        temporary.createDirectory();
        elsewhere.createDirectory();
        elsewhereClip.replaceWithText ("not ours");
    }

    TempUserFolders folders;
    juce::File temporary { folders.root.getChildFile ("tmp") };
    juce::File elsewhere { folders.root.getChildFile ("elsewhere") };
    juce::File elsewhereClip { elsewhere.getChildFile (clipName) };
};
} // namespace

TEST (PrivateDragFolder, GoesWithItsOwnerLeavingAnythingItDidNotMake)
{
    struct Case
    {
        const char* name;
        // Done to the temporary folder after the clip was written, before the owner goes.
        std::function<void (Scratch&, const juce::File& folder, const juce::File& clip)> meddle;
        bool folderStays, clipStays;
    };

    const Case cases[] = {
        { "nothing else", [] (Scratch&, const juce::File&, const juce::File&) {}, false, false },
        { "another file beside the clip", [] (Scratch&, const juce::File& folder, const juce::File&)
          { ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("x")); }, true, false },
#if ! MARIVEL_WINDOWS // symbolic links and file modes are POSIX's
        { "the clip replaced by a link", [] (Scratch& s, const juce::File&, const juce::File& clip)
          {
              ASSERT_TRUE (clip.deleteFile());
              ASSERT_EQ (symlink (s.elsewhereClip.getFullPathName().toRawUTF8(), clip.getFullPathName().toRawUTF8()), 0);
          }, true, true },
        { "the folder replaced by a link", [] (Scratch& s, const juce::File& folder, const juce::File&)
          {
              ASSERT_TRUE (folder.deleteRecursively());
              ASSERT_EQ (symlink (s.elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
          }, true, true },
        { "the folder opened to others", [] (Scratch&, const juce::File& folder, const juce::File&)
          { ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0); }, true, true },
#endif
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Scratch scratch;
        const juce::File neighbour = scratch.temporary.getChildFile ("someone else.mid");
        ASSERT_TRUE (neighbour.replaceWithText ("x"));
        juce::File folder, clip;
        {
            PrivateDragFolder dragFolder ("tag");
            clip = dragFolder.fileFor (scratch.temporary, clipName);
            folder = clip.getParentDirectory();
            ASSERT_EQ (folder.getParentDirectory(), scratch.temporary);
            ASSERT_TRUE (clip.replaceWithText ("clip"));
            c.meddle (scratch, folder, clip);
        }

        EXPECT_EQ (entryExists (folder), c.folderStays);
        EXPECT_EQ (entryExists (clip), c.clipStays);
        EXPECT_TRUE (neighbour.existsAsFile());
        EXPECT_EQ (scratch.elsewhereClip.loadFileAsString(), "not ours");
        EXPECT_EQ (scratch.elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

// A folder of that name that was already there (checked private) is used, and left in place.
TEST (PrivateDragFolder, AFolderItDidNotCreateStaysWithoutItsClip)
{
    Scratch scratch;
    juce::File clip;
    {
        PrivateDragFolder first ("tag");
        clip = first.fileFor (scratch.temporary, clipName);
        first.removeWhatWasMade();
        ASSERT_FALSE (clip.getParentDirectory().exists());
    }

#if MARIVEL_WINDOWS
    ASSERT_TRUE (clip.getParentDirectory().createDirectory().wasOk());
#else
    ASSERT_EQ (mkdir (clip.getParentDirectory().getFullPathName().toRawUTF8(), 0700), 0);
#endif
    {
        PrivateDragFolder second ("tag");
        ASSERT_EQ (second.fileFor (scratch.temporary, clipName), clip);
        ASSERT_TRUE (clip.replaceWithText ("clip"));
    }

    EXPECT_FALSE (entryExists (clip));
    EXPECT_TRUE (clip.getParentDirectory().isDirectory());
}
