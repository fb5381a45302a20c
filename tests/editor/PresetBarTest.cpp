/*
 * Drives a PresetBar the way a user would: by clicks at points inside its zones, by stepPreset,
 * handleMenuResult and tick. It then checks the processor's PresetStore and the bar's shown name,
 * bank, status, dice state and drawn pixels. The fixture places the bar in a plain window
 * component with a DialogOwner. It swaps the bar's folder-opening callback for one that records
 * each folder and returns browserWorks. TempUserFolders gives each test its own user folders, so
 * the saved and broken preset files start from nothing. Status text and the shown name only settle
 * through tick, so several tests tick until tick returns false.
 */
#include "PanelTestSupport.h"
#include "TempUserFolders.h"

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "look/Palette.h"
#include "panels/DialogOwner.h"
#include "panels/PresetBar.h"
#include "panels/SavePanel.h"

#include <gtest/gtest.h>

using marivel::getFactoryPresets;
using marivel::PadSet;

using namespace paneltest;

namespace
{
// One processor, window, dialog owner and bar per test; all click points below are local to the
// bar, which sits at 300, 6 in the window and is 420 by 26.
struct PresetBarTest : ::testing::Test
{
    PresetBarTest()
    {
        // The window is far larger than the bar, so the save dialog's bounds can be checked
        // against the whole window rather than the bar.
        window.setSize (1000, 470);
        window.addAndMakeVisible (bar);
        bar.setBounds (300, 6, 420, 26);
        // Replaces the real folder opening: each requested folder is recorded, and the result is
        // whatever browserWorks holds, so a test can make opening fail without a real browser.
        bar.openFolderInBrowser = [this] (const juce::File& f) {
            openedFolders.add (f);
            return browserWorks;
        };
    }

    PresetStore& store() { return processor.getPresetStore(); }
    juce::String name() { return store().getPresetName(); }

    void writeBrokenPreset (const juce::String& presetName)
    {
        // A file with a preset's extension but text the store cannot read; the folder is created
        // first in case no preset has been saved yet.
        const auto file = getPresetFolder().getChildFile (presetName + ".mvpreset");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText ("this is not a preset"));
    }

    // Declared first, so it is constructed before and destroyed after every member below.
    TempUserFolders folders;
    MarivelAudioProcessor processor;
    juce::Component window;
    // The bar takes the dialog owner, so it is declared after it and destroyed before it.
    DialogOwner dialogs { window };
    PresetBar bar { processor, dialogs };
    juce::Array<juce::File> openedFolders;
    bool browserWorks = true;
};

juce::String factoryName (int i)
{
    // The factory name is passed through utf8 so it compares as a juce::String with what the bar
    // shows.
    return utf8 (getFactoryPresets()[(size_t) i].name);
}
} // namespace

TEST_F (PresetBarTest, LaysOutItsSixZones)
{
    // Zone edges across the 420-pixel width: previous up to 25, a gap at 27, the name from 29 to
    // 264, next at 268, save from 302 to 351, a gap at 353, the folder at 356 and the die from 390
    // to 419; 420 is already past the bar.
    const std::pair<juce::Point<int>, int> probes[] = {
        { { 0, 0 }, PresetBar::previousZone }, { { 25, 25 }, PresetBar::previousZone },
        { { 27, 10 }, PresetBar::noZone },     { { 29, 0 }, PresetBar::nameZone },
        { { 264, 25 }, PresetBar::nameZone },  { { 268, 5 }, PresetBar::nextZone },
        { { 302, 5 }, PresetBar::saveZone },   { { 351, 5 }, PresetBar::saveZone },
        { { 353, 5 }, PresetBar::noZone },     { { 356, 5 }, PresetBar::folderZone },
        { { 390, 5 }, PresetBar::diceZone },   { { 419, 25 }, PresetBar::diceZone },
        { { 420, 5 }, PresetBar::noZone }
    };
    for (const auto& [point, zone] : probes)
        EXPECT_EQ (bar.hitZone (point), zone) << point.toString();
}

TEST_F (PresetBarTest, ArrowsCycleThroughTheFactoryPresetsWhenThereIsNoUserPreset)
{
    ASSERT_EQ (name(), "Init");
    // x 280 lies in the next zone.
    click (bar, { 280, 13 }); // next from "Init": the first factory preset
    EXPECT_EQ (store().getFactoryIndex(), 0);
    EXPECT_EQ (bar.getShownName(), factoryName (0)); // shown at once, without waiting for a tick
    // x 10 lies in the previous zone; from index 0 it wraps to 5, the last of the six factory
    // presets.
    click (bar, { 10, 13 });                         // previous wraps to the last
    EXPECT_EQ (store().getFactoryIndex(), 5);
    // Six steps forward around a ring of six factory presets land back on index 5.
    for (int i = 0; i < 6; ++i)
        bar.stepPreset (1);
    EXPECT_EQ (store().getFactoryIndex(), 5);
}

TEST_F (PresetBarTest, InitStepsBackToTheLastEntryOfTheRing)
{
    ASSERT_TRUE (store().saveUserPreset ("Alpha"));
    ASSERT_TRUE (store().saveUserPreset ("Beta"));
    // An empty bank with the name "Init" stands for the starting state, which sits outside the
    // ring.
    store().setPresetNameAndBank ("Init", "");
    bar.stepPreset (-1);
    // Stepping back from "Init" lands on the last ring entry, the user preset saved last by name,
    // and reports the USER bank.
    EXPECT_EQ (name(), "Beta");
    EXPECT_EQ (store().getPresetBank(), "USER");

    bar.rollDice(); // "Random #1" steps like "Init"
    bar.stepPreset (1);
    EXPECT_EQ (store().getFactoryIndex(), 0);
}

TEST_F (PresetBarTest, UserPresetsFollowTheFactoryOnesAndABrokenFileIsSteppedOver)
{
    ASSERT_TRUE (store().saveUserPreset ("A one"));
    writeBrokenPreset ("B broken");
    ASSERT_TRUE (store().saveUserPreset ("C three"));
    store().loadFactoryPreset (5);

    // After the last factory preset (index 5) comes the first user preset.
    bar.stepPreset (1);
    EXPECT_EQ (name(), "A one");
    bar.stepPreset (1); // over the broken file
    EXPECT_EQ (name(), "C three");
    bar.stepPreset (-1); // and back over it
    EXPECT_EQ (name(), "A one");
    bar.stepPreset (-1);
    EXPECT_EQ (store().getFactoryIndex(), 5);

    // Loading from the file makes the last user preset the current one, so the next step must
    // wrap.
    store().loadUserPreset (getUserPresetFile ("C three"));
    bar.stepPreset (1); // the last user preset wraps to the first factory preset
    EXPECT_EQ (store().getFactoryIndex(), 0);
    bar.stepPreset (-1);
    EXPECT_EQ (name(), "C three");
}

TEST_F (PresetBarTest, OnlyBrokenUserFilesLeaveTheFactoryRing)
{
    writeBrokenPreset ("Broken");
    store().loadFactoryPreset (5);
    // The ring's only user entry cannot be read, so the step from index 5 passes over it to index
    // 0.
    bar.stepPreset (1); // the only user entry fails: on to the first factory preset
    EXPECT_EQ (store().getFactoryIndex(), 0);
}

// A preset file that cannot be read, chosen from the menu or stepped onto, says so the way a failed save
// does; the settings stay as they were, and the arrows go on past it.
TEST_F (PresetBarTest, AnUnreadablePresetSaysSo)
{
    const auto file = getPresetFolder().getChildFile ("A one.mvpreset");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // Readable text that the store still rejects as a preset.
    ASSERT_TRUE (file.replaceWithText ("<MARIVEL><oops></MARIVEL>"));
    store().loadFactoryPreset (2);
    // One tick lets the shown name catch up with factory preset 2 before the failed load is tried.
    bar.tick();
    // The "root" parameter is read before and after the failed load to show that the settings did
    // not move.
    const auto root = [this] { return processor.getParameterState().getRawParameterValue ("root")->load(); };
    const float rootBefore = root();

    juce::Array<juce::File> files;
    bar.buildPresetMenu (files);
    ASSERT_EQ (files.size(), 1);
    // 2000 is the id of the first user file in the copied list, here the unreadable one.
    bar.handleMenuResult (2000, files);
    EXPECT_EQ (bar.getStatusText(), "ERREUR");
    EXPECT_FALSE (bar.isStatusOk());
    EXPECT_EQ (store().getFactoryIndex(), 2);
    EXPECT_EQ (bar.getShownName(), factoryName (2));
    EXPECT_EQ (root(), rootBefore);

    // Two hundred ticks outlast the status, which lives about one hundred and fifty.
    for (int i = 0; i < 200; ++i) // the status runs out
        bar.tick();
    ASSERT_EQ (bar.getStatusText(), "");
    store().loadFactoryPreset (5);
    // Next from index 5 meets the unreadable file, reports ERREUR and still goes on to index 0.
    click (bar, { 280, 13 }); // next: over the file, on to the first factory preset
    EXPECT_EQ (store().getFactoryIndex(), 0);
    EXPECT_EQ (bar.getStatusText(), "ERREUR");
    EXPECT_FALSE (bar.isStatusOk());

    for (int i = 0; i < 200; ++i)
        bar.tick();
    // From index 0 the next step reaches index 1 with no user file in between, so no status is
    // set.
    click (bar, { 280, 13 }); // a step that meets no such file says nothing
    EXPECT_EQ (store().getFactoryIndex(), 1);
    EXPECT_EQ (bar.getStatusText(), "");
}

TEST_F (PresetBarTest, UserPresetNamesKeepInnerDots)
{
    ASSERT_TRUE (store().saveUserPreset ("deep.v2"));
    store().loadFactoryPreset (5);
    bar.stepPreset (1);
    EXPECT_EQ (name(), "deep.v2");
    // The step from "deep.v2" lands on index 0, so the ring found the current preset under its
    // whole dotted name.
    bar.stepPreset (1); // found in the ring by that name
    EXPECT_EQ (store().getFactoryIndex(), 0);
}

TEST_F (PresetBarTest, MenuHoldsItsEntriesInOrder)
{
    ASSERT_TRUE (store().saveUserPreset ("Mine"));
    // Factory preset 2 is current, so its category and its own item should be ticked.
    store().loadFactoryPreset (2);

    juce::Array<juce::File> files;
    const auto menu = bar.buildPresetMenu (files);
    ASSERT_EQ (files.size(), 1);

    // Copies of each item's fields; sub points into the menu built above and is only valid while
    // that menu lives.
    struct Entry
    {
        juce::String text;
        int id;
        bool separator, ticked, enabled;
        const juce::PopupMenu* sub;
    };
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back (
            { item.text, item.itemID, item.isSeparator, item.isTicked, item.isEnabled, item.subMenu.get() });
    }

    const char* const titles[] = { "DEEP & HOUSE   (2 presets, 122 BPM)", "HYPNOTIC & DUB   (2 presets, 128 BPM)",
                                   "TECH HOUSE & STABS   (2 presets, 126 BPM)" };
    // Three category submenus, a separator, the user submenu, a separator and four actions: ten
    // entries.
    ASSERT_EQ (entries.size(), 10u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (entries[(size_t) i].text, titles[i]);
        ASSERT_NE (entries[(size_t) i].sub, nullptr);
        // With two presets per category, factory preset 2 falls in the second category (i == 1).
        EXPECT_EQ (entries[(size_t) i].ticked, i == 1); // the category of factory preset 2
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator sub (*entries[(size_t) i].sub); sub.next();)
        {
            ids.push_back (sub.getItem().itemID);
            EXPECT_EQ (sub.getItem().text, factoryName (sub.getItem().itemID - 1));
            // Submenu item ids are the factory index plus one, so preset 2 is id 3.
            EXPECT_EQ (sub.getItem().isTicked, sub.getItem().itemID == 3);
        }
        // Category i holds ids 2i+1 and 2i+2; for i == 1 that is 3 and 4, factory presets 2 and 3.
        EXPECT_EQ (ids, (std::vector<int> { 2 * i + 1, 2 * i + 2 }));
    }
    EXPECT_TRUE (entries[3].separator);
    EXPECT_EQ (entries[4].text, "MES PRESETS   (1)");
    EXPECT_FALSE (entries[4].ticked); // a factory preset is current
    EXPECT_TRUE (entries[5].separator);

    const std::pair<int, const char*> actions[] = { { 1000, u8"Enregistrer les réglages et les pads..." },
                                                    { 1001, "Ouvrir le dossier des presets" },
                                                    { 1002, u8"Réglages au hasard (dé)" },
                                                    { 1003, u8"Pads au hasard (réglages gardés)" } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (entries[6 + i].id, actions[i].first);
        EXPECT_EQ (entries[6 + i].text, utf8 (actions[i].second));
        EXPECT_TRUE (entries[6 + i].enabled);
    }
}

TEST_F (PresetBarTest, UserSubmenuTicksTheCurrentUserPresetOrHoldsTheHint)
{
    juce::Array<juce::File> files;
    {
        const auto menu = bar.buildPresetMenu (files);
        juce::PopupMenu::MenuItemIterator it (menu);
        // Five steps reach the fifth entry, the user submenu after three categories and a
        // separator.
        for (int i = 0; i < 5; ++i)
            it.next();
        EXPECT_EQ (it.getItem().text, "MES PRESETS   (0)");
        juce::PopupMenu::MenuItemIterator hint (*it.getItem().subMenu);
        ASSERT_TRUE (hint.next());
        EXPECT_EQ (hint.getItem().text, utf8 (u8"(aucun pour l'instant : clique sur SAVE)"));
        // The hint has id -1 and is disabled, so choosing it cannot reach handleMenuResult as a
        // preset.
        EXPECT_EQ (hint.getItem().itemID, -1);
        EXPECT_FALSE (hint.getItem().isEnabled);
        EXPECT_FALSE (hint.next());
    }

    ASSERT_TRUE (store().saveUserPreset ("Alpha"));
    ASSERT_TRUE (store().saveUserPreset ("Beta"));
    const auto menu = bar.buildPresetMenu (files);
    juce::PopupMenu::MenuItemIterator it (menu);
    for (int i = 0; i < 5; ++i)
        it.next();
    // Saving "Beta" last made it current, so the user submenu is ticked, and so is its second
    // item.
    EXPECT_TRUE (it.getItem().isTicked);
    std::vector<std::pair<int, bool>> items;
    for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
        items.push_back ({ sub.getItem().itemID, sub.getItem().isTicked });
    EXPECT_EQ (items, (std::vector<std::pair<int, bool>> { { 2000, false }, { 2001, true } }));
}

TEST_F (PresetBarTest, MenuResultsActOnTheListCopiedWithTheMenu)
{
    ASSERT_TRUE (store().saveUserPreset ("Alpha"));
    juce::Array<juce::File> files;
    bar.buildPresetMenu (files);

    // Factory ids are the index plus one, so 4 loads factory preset 3.
    bar.handleMenuResult (4, files);
    EXPECT_EQ (store().getFactoryIndex(), 3);
    bar.handleMenuResult (0, files);    // dismissed
    // Only one user file was copied with the menu, so id 2001 has no file and changes nothing.
    bar.handleMenuResult (2001, files); // beyond the copy: nothing
    EXPECT_EQ (store().getFactoryIndex(), 3);
    bar.handleMenuResult (2000, files);
    EXPECT_EQ (name(), "Alpha");
    EXPECT_EQ (bar.getShownName(), "Alpha");

    const auto padsBefore = processor.getCurrentPads();
    bool padsChanged = false;
    // Up to eight tries, each stopping early once the raw bytes of the PadSet differ.
    for (int i = 0; i < 8 && ! padsChanged; ++i) // a new seed may draw the same progression again
    {
        bar.handleMenuResult (1003, files); // new pads, name kept
        const auto padsAfter = processor.getCurrentPads();
        padsChanged = std::memcmp (&padsBefore, &padsAfter, sizeof (PadSet)) != 0;
    }
    EXPECT_TRUE (padsChanged);
    EXPECT_EQ (name(), "Alpha");

    // 1002 rolls random settings, named "Random #1"; 1001 goes through the recorded folder
    // callback; 1000 opens the save panel.
    bar.handleMenuResult (1002, files);
    EXPECT_EQ (name(), "Random #1");
    bar.handleMenuResult (1001, files);
    EXPECT_EQ (openedFolders.size(), 1);
    bar.handleMenuResult (1000, files);
    EXPECT_NE (bar.getSavePanel(), nullptr);
}

TEST_F (PresetBarTest, StatusLivesAboutOneHundredAndFiftyTicksAndANewOneRestartsIt)
{
    bar.showStatus (utf8 (u8"EXPORTÉ"), true);
    EXPECT_TRUE (bar.isStatusOk());
    int ticks = 0;
    // tick returns false once nothing is left to run down; the cap of 1000 ends the loop if it
    // never does.
    while (bar.tick() && ticks < 1000)
        ++ticks;
    // Consistent with a life of 2.5 losing roughly 1/60 per tick: 2.5 × 60 = 150.
    EXPECT_GE (ticks, 148);
    EXPECT_LE (ticks, 151);
    EXPECT_TRUE (bar.getStatusText().isEmpty());
    EXPECT_FLOAT_EQ (bar.getStatusLife(), 0.0f);

    bar.showStatus ("ERREUR", false);
    for (int i = 0; i < 100; ++i)
        bar.tick();
    bar.showStatus ("DOSSIER ?", false);
    // A new status restarts at the full 2.5, even though the previous one was a hundred ticks in.
    EXPECT_FLOAT_EQ (bar.getStatusLife(), 2.5f);
    EXPECT_EQ (bar.getStatusText(), "DOSSIER ?");
}

TEST_F (PresetBarTest, BadgeShowsTheStatusColourThenTheBankColour)
{
    // inner starts at x 37, y 5 and is 16 high; (40, 13) lies in the badge's left end, clear of its text.
    const juce::Colour nameBox (0xaa020a0e);
    const auto badgeAt = [&] { return snapshot (bar); };

    bar.showStatus ("OK", true);
    auto image = badgeAt();
    // A success status tints the badge with the accent colour at 0.3 over the name box.
    EXPECT_TRUE (pixelNear (image, 40, 13, nameBox.overlaidWith (Palette::accent.withAlpha (0.3f))))
        << describe (image, 40, 13);

    bar.showStatus ("ERREUR", false);
    image = badgeAt();
    EXPECT_TRUE (pixelNear (image, 40, 13, nameBox.overlaidWith (Palette::warm.withAlpha (0.3f))))
        << describe (image, 40, 13);

    store().loadFactoryPreset (2); // "HYPNOTIC & DUB"
    // Ticks until the status has run out, so the badge falls back to the bank's colour at 0.15.
    while (bar.tick())
    {
    }
    image = badgeAt();
    EXPECT_TRUE (pixelNear (image, 40, 13, nameBox.overlaidWith (juce::Colour (0xff8fa8ff).withAlpha (0.15f))))
        << describe (image, 40, 13);

    store().setPresetNameAndBank ("Init", "");
    bar.tick();
    image = badgeAt();
    // "Init" with an empty bank has no bank, so the pixel is the bare name box.
    EXPECT_TRUE (pixelNear (image, 40, 13, nameBox)) << describe (image, 40, 13); // no badge
}

TEST_F (PresetBarTest, DieRollsRandomSettingsAndSpinsDown)
{
    // x 405 lies in the die zone.
    click (bar, { 405, 13 });
    EXPECT_EQ (name(), "Random #1");
    EXPECT_EQ (bar.getShownBank(), "RANDOM");
    EXPECT_GE (bar.getDiceFace(), 1);
    EXPECT_LE (bar.getDiceFace(), 6);
    int ticks = 0;
    while (bar.tick() && ticks < 1000)
        ++ticks;
    // The die spins down in about 42 ticks, give or take 2.
    EXPECT_NEAR (ticks, 42, 2);
    EXPECT_GT (bar.getDiceSpin(), 0.0f); // it keeps its last value
}

TEST_F (PresetBarTest, FolderButtonOpensTheCreatedFolderOrSaysSo)
{
    // x 370 lies in the folder zone; the preset folder is created before it is handed to the
    // callback.
    click (bar, { 370, 13 });
    ASSERT_EQ (openedFolders.size(), 1);
    EXPECT_EQ (openedFolders[0], getPresetFolder());
    EXPECT_TRUE (getPresetFolder().isDirectory());
    EXPECT_TRUE (bar.getStatusText().isEmpty());

    browserWorks = false;
    bar.openPresetFolder();
    EXPECT_EQ (bar.getStatusText(), "DOSSIER ?");
    EXPECT_FALSE (bar.isStatusOk());
}

TEST_F (PresetBarTest, MissingDocumentsFolderSaysDossier)
{
    // With no documents folder there is no preset folder to open, so the callback is never
    // reached.
    setUserFoldersForTesting (juce::File(), folders.music);
    bar.openPresetFolder();
    EXPECT_EQ (bar.getStatusText(), "DOSSIER ?");
    EXPECT_TRUE (openedFolders.isEmpty());
}

TEST_F (PresetBarTest, SaveDialogGetsItsDefaultName)
{
    // A factory index of 0 or more loads that preset; otherwise a user preset of the name is saved
    // and then renamed into the given bank.
    const auto defaultFor = [&] (const juce::String& presetName, const juce::String& bank, int factory) {
        if (factory >= 0)
            store().loadFactoryPreset (factory);
        else
        {
            ASSERT_TRUE (store().saveUserPreset (presetName)); // a user preset of that name, factory index -1
            store().setPresetNameAndBank (presetName, bank);
        }
    };
    defaultFor ({}, {}, 0);
    // A factory preset's default is its name followed by " perso".
    EXPECT_EQ (bar.defaultSaveName(), factoryName (0) + " perso");
    defaultFor ("Random #4", "RANDOM", -1);
    // Names starting with "Random" and the exact name "Init" fall back to "Mon preset"; "init" in
    // lower case is kept, so the match is case-sensitive.
    EXPECT_EQ (bar.defaultSaveName(), "Mon preset");
    defaultFor ("Init", "", -1);
    EXPECT_EQ (bar.defaultSaveName(), "Mon preset");
    defaultFor ("Randomness", "USER", -1);
    EXPECT_EQ (bar.defaultSaveName(), "Mon preset");
    defaultFor ("init", "USER", -1);
    EXPECT_EQ (bar.defaultSaveName(), "init");
    defaultFor ("Groove", "USER", -1);
    EXPECT_EQ (bar.defaultSaveName(), "Groove");
}

TEST_F (PresetBarTest, SaveDialogCoversTheWindowReportsAndIsDeletedLater)
{
    // x 320 lies in the save zone; the current preset is "Init", so the default name is "Mon
    // preset".
    click (bar, { 320, 13 });
    juce::Component::SafePointer<SavePanel> dialog (bar.getSavePanel());
    ASSERT_NE (dialog.getComponent(), nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &window);
    EXPECT_EQ (dialog->getBounds(), window.getLocalBounds());
    // The dialog is the window's last child, so it is drawn above the bar.
    EXPECT_EQ (window.getIndexOfChildComponent (dialog), window.getNumChildComponents() - 1);
    EXPECT_EQ (dialog->getNameEditor().getText(), "Mon preset");

    bar.openSavePanel(); // a second SAVE while it shows does nothing
    EXPECT_EQ (bar.getSavePanel(), dialog.getComponent());

    dialog->getNameEditor().setText ("Kept", true);
    dialog->save();
    EXPECT_EQ (bar.getStatusText(), utf8 (u8"ENREGISTRÉ"));
    EXPECT_TRUE (bar.isStatusOk());
    EXPECT_EQ (bar.getShownName(), "Kept");
    EXPECT_EQ (bar.getShownBank(), "USER");
    // The dialog is deleted through the message queue, not from inside its own save callback.
    EXPECT_NE (dialog.getComponent(), nullptr); // not inside its own callback
    runPendingMessages();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_EQ (bar.getSavePanel(), nullptr);
}

TEST_F (PresetBarTest, CancelledSaveShowsNoStatus)
{
    bar.openSavePanel();
    bar.getSavePanel()->cancel();
    EXPECT_TRUE (bar.getStatusText().isEmpty());
    runPendingMessages();
    EXPECT_EQ (bar.getSavePanel(), nullptr);
}

TEST_F (PresetBarTest, FailedSaveShowsErreur)
{
    // The documents folder is set to a path holding a file, so the preset folder cannot be created
    // under it and the save fails.
    setUserFoldersForTesting (folders.root.getChildFile ("missing-parent-file.txt"), folders.music);
    ASSERT_TRUE (folders.root.getChildFile ("missing-parent-file.txt").replaceWithText ("a file, not a folder"));
    bar.openSavePanel();
    bar.getSavePanel()->getNameEditor().setText ("Nope", true);
    bar.getSavePanel()->save();
    EXPECT_EQ (bar.getStatusText(), "ERREUR");
    EXPECT_FALSE (bar.isStatusOk());
    runPendingMessages();
}

TEST_F (PresetBarTest, LateCallbacksFindTheBarGone)
{
    auto owned = std::make_unique<PresetBar> (processor, dialogs);
    window.addAndMakeVisible (*owned);
    owned->openSavePanel();
    juce::Component::SafePointer<SavePanel> dialog (owned->getSavePanel());
    // The dialog belongs to the dialog owner, not to the bar, so it outlives the bar.
    owned.reset();    // the bar goes first; its dialog belongs to the dialog owner
    dialog->cancel(); // reports to no bar, and queues the deletion
    EXPECT_NE (dialog.getComponent(), nullptr);
    runPendingMessages();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_FALSE (dialogs.isOpen());

    {
        DialogOwner shortLived { window };
        PresetBar another { processor, shortLived };
        another.openSavePanel();
        dialog = another.getSavePanel();
        // This time the owner is destroyed at the end of the block before the queued deletion
        // runs, taking its dialog with it.
        dialog->cancel(); // queues the deletion
    }                     // the owner goes first, with its dialog
    EXPECT_EQ (dialog.getComponent(), nullptr);
    runPendingMessages(); // the queued deletion finds nothing
}

TEST_F (PresetBarTest, HoverLightsTheZoneUnderThePointer)
{
    // The SAVE box's fill, sampled inside its pill clear of the text: white at 0.045, 0.09 when hovered.
    const juce::Point<int> probe (306, 13);
    auto image = snapshot (bar);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, Palette::white.withAlpha (0.045f)))
        << describe (image, probe.x, probe.y);
    bar.mouseMove (mouseAt (bar, { 327, 13 }));
    image = snapshot (bar);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, Palette::white.withAlpha (0.09f)))
        << describe (image, probe.x, probe.y);
    bar.mouseExit (mouseAt (bar, { 0, 0 }));
    image = snapshot (bar);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, Palette::white.withAlpha (0.045f)))
        << describe (image, probe.x, probe.y);
}
