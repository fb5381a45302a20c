/*
 * Tests the MIDI drag pill. A press that moves at least five pixels starts a drag of a freshly
 * written clip, and a smaller move opens the menu on release. The clip lies in a folder under the
 * temporary folder that belongs to its processor instance, outlives the pill and goes when the
 * processor does; an unsafe folder stops the drag with an error status. The menu sets the drag
 * length in bars, exports a clip to a folder under Music, or opens that folder. PillRig replaces
 * the menu, drag and folder-opening callbacks with recorders and points every folder at a scratch
 * tree, so nothing is shown or launched.
 */
#include "MidiDragPill.h"

#include "FolderOpener.h"
#include "MidiExport.h"
#include "PluginProcessor.h"
#include "PlatformGuards.h"
#include "PrivateDragFolder.h"
#include "SyntheticMouse.h"
#include "TempUserFolders.h"

#include <gtest/gtest.h>

#if ! MARIVEL_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
// One report from onStatus: its text, and whether it was a success.
struct Status
{
    juce::String text;
    bool ok;
};

// A pill on a fresh processor, with its menu, drag and folder browser caught and its temporary and
// user folders in a scratch folder of the test's own.
struct PillRig
{
    PillRig()
    {
        // The folder is created before the pill is given it, since a missing temporary folder
        // makes a drag fail.
        temporary.createDirectory();
        pill.setTemporaryFolder (temporary);
        pill.setBounds (0, 0, 76, 20);
        pill.onStatus = [this] (const juce::String& text, bool ok) { statuses.push_back ({ text, ok }); };
        // Only counts menus, without showing them, and checks each one is anchored to the pill.
        pill.launchMenu = [this] (juce::PopupMenu, juce::PopupMenu::Options options, std::function<void (int)>) {
            ++menusShown;
            EXPECT_EQ (options.getTargetComponent(), &pill);
        };
        // Reads the file the moment the drag starts, so dragBytes shows what is on disk then. It
        // keeps onEnd for the test to call and reports the drag as started.
        pill.startDrag = [this] (const juce::StringArray& files, juce::Component* source, std::function<void()> onEnd) {
            EXPECT_EQ (source, &pill);
            draggedFiles.add (files.joinIntoString ("|"));
            dragBytes.reset();
            juce::File (files[0]).loadFileAsData (dragBytes); // what the drop target would read right away
            endDrag = std::move (onEnd);
            return true;
        };
        // Records the folder and answers with folderOpens, so a test can make the opening fail.
        pill.openFolder = [this] (const juce::File& folder) {
            openedFolders.add (folder.getFullPathName());
            return folderOpens;
        };
    }

    // The mouse-down is fixed at (10, 10) and the event's position moves right by distance, so the
    // pill's threshold is measured from that point.
    void dragBy (float distance)
    {
        const juce::Point<float> down { 10.0f, 10.0f };
        pill.mouseDrag (syntheticMouseEvent (pill, down + juce::Point<float> (distance, 0.0f), down));
    }

    void releaseAt (float distance)
    {
        const juce::Point<float> down { 10.0f, 10.0f };
        pill.mouseUp (syntheticMouseEvent (pill, down + juce::Point<float> (distance, 0.0f), down));
    }

    // Declaration order matters: folders comes before temporary, which is built from folders.root,
    // and the processor comes before the pill that takes it.
    TempUserFolders folders;
    juce::File temporary { folders.root.getChildFile ("tmp") };
    MarivelAudioProcessor processor;
    MidiDragPill pill { processor };
    std::vector<Status> statuses;
    int menusShown = 0;
    juce::StringArray draggedFiles;
    juce::MemoryBlock dragBytes;
    std::function<void()> endDrag;
    juce::StringArray openedFolders;
    bool folderOpens = true;
};

// Builds the sequence from the processor's current settings, pads, learned shape and export timing
// for the bars. It writes it as a type 1 MIDI file and returns the bytes, which both the drag file
// and the export must match.
juce::MemoryBlock expectedClip (MarivelAudioProcessor& processor, int bars)
{
    const auto midi = buildExportSequence (processor.getChordSettings(), processor.getCurrentPads(),
                                           processor.getCurrentLearned(), processor.getExportTiming (bars));
    juce::MemoryOutputStream out;
    midi.writeTo (out, 1);
    return out.getMemoryBlock();
}

#if ! MARIVEL_WINDOWS
// lstat does not follow symbolic links, so a planted link is reported as a link and not as the
// folder it points to.
struct stat linkStatus (const juce::File& f)
{
    struct stat info
    {
    };
    EXPECT_EQ (lstat (f.getFullPathName().toRawUTF8(), &info), 0) << f.getFullPathName();
    return info;
}
#endif
} // namespace

// A move of 4 pixels stays a click: the release shows the menu and no file is dragged. A move of 5
// starts the drag inside mouseDrag itself, before any release.
TEST (MidiDragPill, AMoveOfFourPixelsIsAClickAndFiveStartADrag)
{
    PillRig rig;
    rig.dragBy (4.0f);
    EXPECT_FALSE (rig.pill.isDragging());
    rig.releaseAt (4.0f);
    EXPECT_EQ (rig.menusShown, 1);
    EXPECT_TRUE (rig.draggedFiles.isEmpty());

    rig.dragBy (5.0f);
    EXPECT_TRUE (rig.pill.isDragging());
    EXPECT_EQ (rig.draggedFiles.size(), 1);
    rig.dragBy (9.0f); // further movement while dragging does nothing
    EXPECT_EQ (rig.draggedFiles.size(), 1);
    rig.releaseAt (9.0f);
    EXPECT_FALSE (rig.pill.isDragging());
    EXPECT_EQ (rig.menusShown, 1) << "no menu after a drag";
    EXPECT_TRUE (rig.statuses.empty()) << "a drag reports nothing";
}

// The pill is made on the heap so it can be destroyed while a copy of its end-of-drag callback is
// still held.
TEST (MidiDragPill, DragEndClearsTheDraggingStateAndALateEndDoesNothing)
{
    auto rig = std::make_unique<PillRig>();
    rig->dragBy (6.0f);
    ASSERT_TRUE (rig->endDrag != nullptr);
    rig->endDrag();
    EXPECT_FALSE (rig->pill.isDragging());

    rig->releaseAt (6.0f);
    // After the release, a new drag starts and stores a new end callback, which is copied before
    // the rig goes.
    rig->dragBy (6.0f);
    auto lateEnd = rig->endDrag;
    rig.reset();
    lateEnd(); // the pill is gone: nothing happens
}

// The default drag length is 4 bars. At 960 ticks per beat, the clip's one track must end at 4 × 4
// × 960 = 15360 ticks.
TEST (MidiDragPill, TheDragFileIsTheExportsExactClipInAPrivateFolder)
{
    PillRig rig;
    rig.dragBy (5.0f);
    ASSERT_EQ (rig.draggedFiles.size(), 1);
    const juce::File file (rig.draggedFiles[0]);
    EXPECT_EQ (file.getFileName(), "Marivel progression.mid");
    const auto folder = file.getParentDirectory();
    EXPECT_EQ (folder.getParentDirectory(), rig.temporary);

    // Complete on disk when the drag starts, byte for byte what the export writes.
    EXPECT_EQ (rig.dragBytes, expectedClip (rig.processor, 4));
    juce::FileInputStream in (file);
    juce::MidiFile readBack;
    ASSERT_TRUE (readBack.readFrom (in));
    EXPECT_EQ (readBack.getTimeFormat(), 960);
    ASSERT_EQ (readBack.getNumTracks(), 1);
    EXPECT_EQ (readBack.getTrack (0)->getEndTime(), 4 * 4 * 960.0);

#if ! MARIVEL_WINDOWS // the owner and the file modes are POSIX's
    // The folder must be a real directory, not a link, open only to its owner (mode 0700). It must
    // be owned by the effective user and carry that user's id in its name.
    const auto info = linkStatus (folder);
    EXPECT_TRUE (S_ISDIR (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, geteuid());
    EXPECT_TRUE (folder.getFileName().contains (juce::String ((juce::uint64) geteuid())));
#endif
    // The processor's address in hex must not appear in the folder's name.
    EXPECT_FALSE (folder.getFileName().contains (juce::String::toHexString ((juce::pointer_sized_int) &rig.processor)));
    // Links are not followed when listing, so a stray link beside the clip would still be counted.
    EXPECT_EQ (
        folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(),
        1)
        << "nothing left beside the clip";
}

TEST (MidiDragPill, DraggingAgainUsesTheChosenLengthAndReplacesTheClip)
{
    PillRig rig;
    rig.dragBy (5.0f);
    rig.releaseAt (5.0f);
    // Menu choice 2 sets 8 bars. The next drag reuses the same path and overwrites the file with
    // the 8-bar clip.
    rig.pill.handleMenuChoice (2);
    EXPECT_EQ (rig.pill.getBars(), 8);
    rig.dragBy (5.0f);
    ASSERT_EQ (rig.draggedFiles.size(), 2);
    EXPECT_EQ (rig.draggedFiles[0], rig.draggedFiles[1]);
    EXPECT_EQ (rig.dragBytes, expectedClip (rig.processor, 8));
}

TEST (MidiDragPill, EachInstanceHasItsOwnDragFolder)
{
    PillRig rig;
    MarivelAudioProcessor other;
    MidiDragPill otherPill (other);
    otherPill.setTemporaryFolder (rig.temporary);
    // Pills on different processors get different folders, while two pills on the same processor
    // share one.
    EXPECT_NE (rig.pill.getDragFile().getParentDirectory(), otherPill.getDragFile().getParentDirectory());
    // A second window on the same instance finds the same folder.
    MidiDragPill again (rig.processor);
    again.setTemporaryFolder (rig.temporary);
    EXPECT_EQ (rig.pill.getDragFile(), again.getDragFile());
}

// The drop may still read the clip after the window has closed: the folder goes with the instance.
TEST (MidiDragPill, TheDragFolderGoesWithTheInstanceNotTheWindow)
{
    TempUserFolders folders;
    const auto temporary = folders.root.getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory().wasOk());
    const auto neighbour = temporary.getChildFile ("someone else.mid");
    ASSERT_TRUE (neighbour.replaceWithText ("x"));

    // The pill lives only inside the lambda, so it is destroyed, as a closed window's would be,
    // before the clip is checked.
    auto dragFrom = [&temporary] (MarivelAudioProcessor& processor) {
        juce::File dragged;
        MidiDragPill pill (processor);
        pill.setTemporaryFolder (temporary);
        pill.startDrag = [&dragged] (const juce::StringArray& files, juce::Component*, std::function<void()>) {
            dragged = juce::File (files[0]);
            return true;
        };
        const juce::Point<float> down { 10.0f, 10.0f };
        pill.mouseDrag (syntheticMouseEvent (pill, down + juce::Point<float> (6.0f, 0.0f), down));
        return dragged;
    };

    MarivelAudioProcessor other;
    const auto othersClip = dragFrom (other);
    auto processor = std::make_unique<MarivelAudioProcessor>();
    const auto clip = dragFrom (*processor); // and its window closed
    ASSERT_TRUE (clip.existsAsFile());
    ASSERT_NE (clip.getParentDirectory(), othersClip.getParentDirectory());

    // Destroying the processor removes its folder. The other instance's clip and an unrelated file
    // in the same temporary folder must stay.
    processor.reset();
    EXPECT_FALSE (clip.getParentDirectory().exists());
    EXPECT_TRUE (othersClip.existsAsFile());
    EXPECT_TRUE (neighbour.existsAsFile());
}

TEST (MidiDragPill, AnUnsafeDragFolderIsRefusedWithAnError)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& folder, const juce::File& elsewhere)> plant;
    };
    // Each case deletes the pill's folder and puts something else in its place: a link to another
    // folder, a directory others may read, or a plain file.
    const Case cases[] = {
#if ! MARIVEL_WINDOWS // symbolic links and file modes are POSIX's
        { "symbolic link", [] (const juce::File& folder, const juce::File& elsewhere)
          { ASSERT_EQ (symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0); } },
        { "open to others", [] (const juce::File& folder, const juce::File&)
          { ASSERT_TRUE (folder.createDirectory().wasOk()); chmod (folder.getFullPathName().toRawUTF8(), 0755); } },
#endif
        { "a file", [] (const juce::File& folder, const juce::File&)
          { ASSERT_TRUE (folder.replaceWithText ("x")); } },
    };
    for (const auto& c : cases)
    {
        PillRig rig;
        const auto folder = rig.pill.getDragFile().getParentDirectory();
        ASSERT_TRUE (folder.deleteRecursively());
        const auto elsewhere = rig.folders.root.getChildFile ("elsewhere");
        ASSERT_TRUE (elsewhere.createDirectory().wasOk());
        c.plant (folder, elsewhere);

        // An unsafe folder gives an empty drag file. The drag then reports "ERREUR", drags nothing
        // and writes nothing into the folder a link points to. The release after it shows no menu
        // either.
        EXPECT_EQ (rig.pill.getDragFile(), juce::File()) << c.name;
        rig.dragBy (5.0f);
        EXPECT_TRUE (rig.draggedFiles.isEmpty()) << c.name;
        ASSERT_EQ (rig.statuses.size(), 1u) << c.name;
        EXPECT_EQ (rig.statuses[0].text, "ERREUR");
        EXPECT_FALSE (rig.statuses[0].ok);
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.name;
        rig.releaseAt (5.0f);
        EXPECT_FALSE (rig.pill.isDragging());
        EXPECT_EQ (rig.menusShown, 0);
    }
}

TEST (MidiDragPill, AMissingTemporaryFolderFailsTheDrag)
{
    PillRig rig;
    // A temporary folder that does not exist stops the drag with the same error as an unsafe one.
    rig.pill.setTemporaryFolder (rig.folders.root.getChildFile ("missing"));
    rig.dragBy (5.0f);
    EXPECT_TRUE (rig.draggedFiles.isEmpty());
    ASSERT_EQ (rig.statuses.size(), 1u);
    EXPECT_EQ (rig.statuses[0].text, "ERREUR");
}

TEST (MidiDragPill, MenuTicksTheDragLengthAndTheExportsKeepIt)
{
    PillRig rig;
    auto ticked = [&] {
        std::vector<int> ids;
        const auto menu = rig.pill.buildMenu();
        juce::PopupMenu::MenuItemIterator it (menu);
        while (it.next())
            if (it.getItem().isTicked)
                ids.push_back (it.getItem().itemID);
        return ids;
    };
    // Only one item is ticked at a time: item 1 for 4 bars, then item 2 after choosing it. Choices
    // 3 and 0 leave the length at 8, and 1 brings it back to 4.
    EXPECT_EQ (ticked(), std::vector<int> { 1 });
    rig.pill.handleMenuChoice (2);
    EXPECT_EQ (ticked(), std::vector<int> { 2 });
    rig.pill.handleMenuChoice (3);
    EXPECT_EQ (rig.pill.getBars(), 8);
    rig.pill.handleMenuChoice (0);
    rig.pill.handleMenuChoice (1);
    EXPECT_EQ (rig.pill.getBars(), 4);

    const auto menu = rig.pill.buildMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSectionHeader);
    // The menu opens with a section header naming the progression.
    EXPECT_EQ (it.getItem().text, "PROGRESSION DES 8 PADS");
}

TEST (MidiDragPill, ExportWritesANamedClipToTheMusicFolder)
{
    PillRig rig;
    // Choice 4 exports an 8-bar clip under Music and reports success. The file name starts with
    // the program's name and holds " - 8 mesures - ". The drag length stays 4.
    rig.pill.handleMenuChoice (4);
    ASSERT_EQ (rig.statuses.size(), 1u);
    EXPECT_EQ (rig.statuses[0].text, juce::String::fromUTF8 (u8"EXPORTÉ"));
    EXPECT_TRUE (rig.statuses[0].ok);

    const auto files =
        rig.folders.music.getChildFile ("Marivel").findChildFiles (juce::File::findFiles, false, "*.mid");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileName().startsWith ("Marivel "));
    EXPECT_TRUE (files[0].getFileName().contains (" - 8 mesures - "));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (files[0].loadFileAsData (bytes));
    EXPECT_EQ (bytes, expectedClip (rig.processor, 8));
    EXPECT_EQ (rig.pill.getBars(), 4) << "the export leaves the drag length alone";
}

TEST (MidiDragPill, ExportFailuresReportAnError)
{
    struct Case
    {
        const char* name;
        std::function<void (TempUserFolders&)> spoil;
    };
    // Each case spoils the Music tree: no Music folder at all, a file where the sub-folder should
    // be, or Music without write permission.
    const Case cases[] = {
        { "no Music folder", [] (TempUserFolders& f) { setUserFoldersForTesting (f.documents, juce::File()); } },
        { "Marivel is a file", [] (TempUserFolders& f) { f.music.getChildFile ("Marivel").replaceWithText ("x"); } },
#if ! MARIVEL_WINDOWS // Windows keeps no write permission on a folder
        { "Music is read-only", [] (TempUserFolders& f) { chmod (f.music.getFullPathName().toRawUTF8(), 0500); } },
#endif
    };
    for (const auto& c : cases)
    {
        PillRig rig;
        c.spoil (rig.folders);
#if ! MARIVEL_WINDOWS
        // A user who can write even into a 0500 folder would make this case pass for the wrong
        // reason, so it is skipped then.
        if (std::string (c.name) == "Music is read-only"
            && access (rig.folders.music.getFullPathName().toRawUTF8(), W_OK) == 0)
            continue; // running as a user that writes anywhere
#endif
        // Choice 3 is an export, and every spoiled tree must make it report "ERREUR" and not
        // success.
        rig.pill.handleMenuChoice (3);
        ASSERT_EQ (rig.statuses.size(), 1u) << c.name;
        EXPECT_EQ (rig.statuses[0].text, "ERREUR") << c.name;
        EXPECT_FALSE (rig.statuses[0].ok);
#if ! MARIVEL_WINDOWS
        // Gives Music its owner's write permission back after each case.
        chmod (rig.folders.music.getFullPathName().toRawUTF8(), 0700);
#endif
    }
}

TEST (MidiDragPill, OpenFolderCreatesItAndReportsWhenItCannotBeShown)
{
    {
        PillRig rig;
        // Choice 5 creates the folder under Music if needed and hands its full path to the opener,
        // reporting nothing when the opener succeeds.
        rig.pill.handleMenuChoice (5);
        EXPECT_TRUE (rig.statuses.empty());
        EXPECT_TRUE (rig.folders.music.getChildFile ("Marivel").isDirectory());
        EXPECT_EQ (rig.openedFolders, juce::StringArray (rig.folders.music.getChildFile ("Marivel").getFullPathName()));
    }
    {
        PillRig rig;
        rig.folderOpens = false;
        rig.pill.handleMenuChoice (5);
        ASSERT_EQ (rig.statuses.size(), 1u);
        EXPECT_EQ (rig.statuses[0].text, "DOSSIER ?");
        EXPECT_FALSE (rig.statuses[0].ok);
    }
    {
        PillRig rig;
        // When a file stands where the folder should be, the pill reports "DOSSIER ?" without
        // calling the opener.
        rig.folders.music.getChildFile ("Marivel").replaceWithText ("x");
        rig.pill.handleMenuChoice (5);
        ASSERT_EQ (rig.statuses.size(), 1u);
        EXPECT_EQ (rig.statuses[0].text, "DOSSIER ?");
        EXPECT_TRUE (rig.openedFolders.isEmpty());
    }
    {
        PillRig rig;
        setUserFoldersForTesting (rig.folders.documents, juce::File());
        rig.pill.handleMenuChoice (5);
        ASSERT_EQ (rig.statuses.size(), 1u);
        EXPECT_EQ (rig.statuses[0].text, "DOSSIER ?");
    }
}

#if ! MARIVEL_WINDOWS
TEST (FolderOpener, ADesktopOpenerMustExistAndBeExecutable)
{
    TempUserFolders scratch;
    const auto bin = scratch.root.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory().wasOk());
    // The search path is split at colons. A relative entry and a folder that does not exist must
    // both be passed over, so nothing is found yet.
    const auto path = "relative:" + bin.getFullPathName() + ":" + scratch.root.getChildFile ("none").getFullPathName();
    EXPECT_EQ (findDesktopOpener (path), juce::File());

    const auto opener = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n"));
    // An opener without the execute bit (0600) is not taken; once it is executable (0700), that
    // file is returned.
    chmod (opener.getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (findDesktopOpener (path), juce::File()) << "not executable";
    chmod (opener.getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ (findDesktopOpener (path), opener);

    // Asking to open a folder that does not exist reports failure.
    EXPECT_FALSE (openFolderInFileBrowser (scratch.root.getChildFile ("missing")));
}
#else
// On Windows this test is only registered as skipped, with its reason.
MARIVEL_TEST_SKIPPED_ON_WINDOWS (FolderOpener, ADesktopOpenerMustExistAndBeExecutable,
                                 "the desktop's opener is looked up on a POSIX search path by its execute bit")
#endif

TEST (MidiDragPill, PaintsAWarmPillThatLightsWhileDragging)
{
    PillRig rig;
    // Lays out the pill before it is painted.
    rig.pill.resized();
    const auto rest = rig.pill.createComponentSnapshot (rig.pill.getLocalBounds(), true, 1.0f);
    // At rest the body is a warm tint over transparency, so red outweighs blue. While dragging,
    // the same pixel must be more opaque.
    const auto body = rest.getPixelAt (5, 10);           // inside the body, clear of the arrow and the text
    EXPECT_GT (body.getFloatRed(), body.getFloatBlue()); // warm tint over transparency
    rig.dragBy (5.0f);
    const auto lit = rig.pill.createComponentSnapshot (rig.pill.getLocalBounds(), true, 1.0f);
    EXPECT_GT (lit.getPixelAt (5, 10).getAlpha(), body.getAlpha());
}
