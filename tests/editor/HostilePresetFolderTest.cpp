// A presets folder filled by hand: entries that are not regular files, names that are not UTF-8,
// files too large or unreadable. Stepping through the presets and listing them in the menu must neither
// crash nor hang, and the good presets around them still load.

#include "PanelTestSupport.h"
#include "PlatformGuards.h"
#include "TempUserFolders.h"
#include "Watchdog.h"

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "panels/DialogOwner.h"
#include "panels/PresetBar.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>

 #include <filesystem>
 #include <fstream>
 #include <functional>

using marivel::getFactoryPresets;

using namespace paneltest;
namespace fs = std::filesystem;

namespace
{
// Each case builds a Watchdog with this limit, bounding how long listing and loading may take,
// since a FIFO or a 50 MB file could otherwise stall the run.
constexpr auto timeLimit = std::chrono::seconds (30);

// A minimal preset that sets only the root parameter, so which preset loaded shows in root():
// presetText (3) makes root 3.
juce::String presetText (int root)
{
    return "<MARIVEL><PARAM id=\"root\" value=\"" + juce::String (root) + "\"/></MARIVEL>";
}

// The path's bytes reach the file system as given, so names that are not UTF-8 can be created
// here.
void writeBytes (const fs::path& path, const std::string& bytes)
{
    std::ofstream out (path, std::ios::binary);
    out << bytes;
}

struct HostilePresetFolderTest : ::testing::Test
{
    // The bar sits in a 1000 by 470 window before any test builds its menu.
    HostilePresetFolderTest()
    {
        window.setSize (1000, 470);
        window.addAndMakeVisible (bar);
        bar.setBounds (300, 6, 420, 26);
    }

    // The preset folder as a std::filesystem path, for making FIFOs, links and raw byte names with
    // POSIX calls.
    fs::path folder() const { return fs::path (getPresetFolder().getFullPathName().toStdString()); }

    // A fresh folder holding the two good presets "A good" (root 3) and "Z good" (root 9).
    void resetFolder()
    {
        // Removing everything first keeps a FIFO, locked file or folder of the previous case out
        // of the next.
        fs::remove_all (folder());
        fs::create_directories (folder());
        // The "A" and "Z" prefixes put the good presets first and last, so "Locked" and "Huge"
        // sort between them at index 1.
        writeBytes (folder() / "A good.mvpreset", presetText (3).toStdString());
        writeBytes (folder() / "Z good.mvpreset", presetText (9).toStdString());
    }

    // Only items with ids from 2000 up are user presets; handleMenuResult later takes 2000 + i
    // together with the same files array.
    juce::StringArray userMenuItems (juce::Array<juce::File>& files)
    {
        const auto menu = bar.buildPresetMenu (files);
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID >= 2000)
                names.add (it.getItem().text);
        return names;
    }

    float root() { return processor.getParameterState().getRawParameterValue ("root")->load(); }

    // Members are built in declaration order: the temporary folders before the processor, and the
    // window before dialogs and bar, which take it by reference.
    TempUserFolders folders;
    MarivelAudioProcessor processor;
    juce::Component window;
    DialogOwner dialogs { window };
    PresetBar bar { processor, dialogs };
};
} // namespace

TEST_F (HostilePresetFolderTest, BadEntriesAreSkippedAndTheGoodPresetsStillLoad)
{
    struct Case
    {
        const char* what;
        std::function<void (const fs::path&)> make;
        const char* listedAs; // the entry's name in the menu, "" when it is left out
    };
    // Valid contents with root 5, so entries with bad names are left out for their names, not
    // their contents.
    const auto valid = presetText (5).toStdString();
    const Case cases[] = {
        { "overlong sequence in the name", [&] (const fs::path& f) { writeBytes (f / "bad\xc0\x80.mvpreset", valid); }, "" },
        { "Latin-1 name", [&] (const fs::path& f) { writeBytes (f / "Caf\xe9.mvpreset", valid); }, "" },
        { "lone surrogate in the name", [&] (const fs::path& f) { writeBytes (f / "Solo \xed\xa0\x80.mvpreset", valid); }, "" },
        { "FIFO", [] (const fs::path& f) { ASSERT_EQ (::mkfifo ((f / "Pipe.mvpreset").c_str(), 0644), 0); }, "" },
        { "link to a FIFO", [] (const fs::path& f)
          {
              // The FIFO itself lacks the preset extension, so only the link is a candidate entry.
              ASSERT_EQ (::mkfifo ((f / "pipe").c_str(), 0644), 0);
              fs::create_symlink (f / "pipe", f / "Link.mvpreset");
          }, "" },
        { "folder", [] (const fs::path& f) { fs::create_directory (f / "x.mvpreset"); }, "" },
        { "unreadable file", [] (const fs::path& f)
          {
              writeBytes (f / "Locked.mvpreset", "not a preset");
              // With no permissions the file is still listed, but reading it fails, so choosing it
              // must leave the shown name alone.
              fs::permissions (f / "Locked.mvpreset", fs::perms::none);
          }, "Locked" },
        { "50 MB file", [&] (const fs::path& f)
          {
              writeBytes (f / "Huge.mvpreset", valid);
              // Growing the file pads it with zero bytes past the valid text, to 50 << 20 =
              // 52,428,800 bytes.
              fs::resize_file (f / "Huge.mvpreset", 50u << 20);
          }, "Huge" },
    };

    // Shown after loadFactoryPreset (0); every choice that must not load leaves this name in
    // place.
    const auto firstFactory = utf8 (getFactoryPresets()[0].name);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        resetFolder();
        c.make (folder());
        // Made after the entry is created, so only listing, loading and stepping are timed.
        const Watchdog watchdog (c.what, timeLimit);

        juce::StringArray expected { "A good", "Z good" };
        // An empty listedAs starts with its terminating zero, meaning the entry stays out of the
        // menu.
        if (*c.listedAs != 0)
            expected.insert (1, c.listedAs);
        juce::Array<juce::File> files;
        EXPECT_EQ (userMenuItems (files).joinIntoString (" | "), expected.joinIntoString (" | "));

        // Every item of the menu: the good ones load, the others change nothing.
        for (int i = 0; i < files.size(); ++i)
        {
            // Resetting to factory preset 0 before each choice makes a failed load show as
            // firstFactory, not as the previous good preset.
            processor.getPresetStore().loadFactoryPreset (0);
            bar.handleMenuResult (2000 + i, files);
            // Only "A good" and "Z good" end in "good"; "Locked" and "Huge" must leave
            // firstFactory shown.
            const bool good = expected[i].endsWith ("good");
            EXPECT_EQ (bar.getShownName(), good ? expected[i] : firstFactory) << expected[i];
        }

        // The arrows go from the last factory preset through the good presets, over the others.
        processor.getPresetStore().loadFactoryPreset ((int) getFactoryPresets().size() - 1);
        bar.stepPreset (1);
        EXPECT_EQ (bar.getShownName(), "A good");
        EXPECT_EQ (root(), 3.0f);
        bar.stepPreset (1);
        EXPECT_EQ (bar.getShownName(), "Z good");
        EXPECT_EQ (root(), 9.0f);
        // A step past "Z good" wraps to the first factory preset, and stepping back from there
        // reaches "Z good" again.
        bar.stepPreset (1);
        EXPECT_EQ (bar.getShownName(), firstFactory);
        bar.stepPreset (-1);
        EXPECT_EQ (bar.getShownName(), "Z good");
    }
}

TEST_F (HostilePresetFolderTest, AnEntrySwappedForAFifoAfterTheMenuWasBuiltFailsWithoutWaiting)
{
    resetFolder();
    juce::Array<juce::File> files;
    ASSERT_EQ (userMenuItems (files), juce::StringArray ({ "A good", "Z good" }));
    // The regular file goes first because mkfifo fails on a path that already exists.
    fs::remove (folder() / "Z good.mvpreset");
    ASSERT_EQ (::mkfifo ((folder() / "Z good.mvpreset").c_str(), 0644), 0);

    // Opening a FIFO for reading blocks until a writer appears, so a load that opened it that way
    // would hang here.
    const Watchdog watchdog ("loading a FIFO", timeLimit);
    processor.getPresetStore().loadFactoryPreset (0);
    // Item 2001 is files[1], the entry now swapped for the FIFO.
    bar.handleMenuResult (2001, files);
    EXPECT_EQ (bar.getShownName(), utf8 (getFactoryPresets()[0].name));
    EXPECT_FALSE (processor.getPresetStore().loadUserPreset (files[1]));
}
#else
// On Windows both tests are still registered, as skipped, with the reason given.
MARIVEL_TEST_SKIPPED_ON_WINDOWS (HostilePresetFolderTest, BadEntriesAreSkippedAndTheGoodPresetsStillLoad,
                                 "FIFOs, links and names that are not UTF-8 bytes are POSIX file-system entries")
MARIVEL_TEST_SKIPPED_ON_WINDOWS (HostilePresetFolderTest, AnEntrySwappedForAFifoAfterTheMenuWasBuiltFailsWithoutWaiting,
                                 "FIFOs are POSIX file-system entries")
#endif
