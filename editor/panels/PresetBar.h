#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "StatusCallback.h"

#include <functional>
#include <memory>

class DialogOwner;
class ViewModel;
class SavePanel;

// A user preset's name: its file name without the extension, cleaned as the store names a loaded preset.
juce::String userPresetName (const juce::File& file);

// The strip at the top of the window: previous and next arrows, the preset name box with its bank
// badge and menu, SAVE, the presets folder and the die. Its badge doubles as the window's status line.
// Every preset action goes through the processor's preset store; the save dialog it opens belongs to
// the window's dialog owner. Message thread only.
class PresetBar : public juce::Component
{
public:
    PresetBar (ViewModel& owner, DialogOwner& dialogOwner);
    ~PresetBar() override;

    // Zones of the bar, as hitZone returns them.
    enum Zone
    {
        noZone = 0,
        previousZone = 1,
        nameZone = 2,
        nextZone = 3,
        saveZone = 4,
        folderZone = 5,
        diceZone = 6
    };

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    int hitZone (juce::Point<int> position) const;
    void stepPreset (int delta);
    void showPresetMenu();
    void openSavePanel();
    void openPresetFolder();
    void rollDice();

    // Shows text in the badge for about 2.5 s: accent colour when ok, warm otherwise.
    void showStatus (const juce::String& text, bool ok);

    // Once per interface tick: follows the store's name and bank, runs down the die's spin and the status.
    // True while something still animates.
    bool tick();

    // The preset menu as it would be shown now, and the user files its ids 2000 + i refer to.
    juce::PopupMenu buildPresetMenu (juce::Array<juce::File>& userFiles) const;
    // What a menu result does; userFiles is the list copied when the menu was built.
    void handleMenuResult (int result, const juce::Array<juce::File>& userFiles);

    // Opens a folder in the system's file browser; true when it could. Tests replace it.
    std::function<bool (const juce::File&)> openFolderInBrowser;

    // What the bar shows, for its owner and for tests.
    const juce::String& getStatusText() const { return statusText; }
    bool isStatusOk() const { return statusOk; }
    float getStatusLife() const { return statusLife; }
    const juce::String& getShownName() const { return shownName; }
    const juce::String& getShownBank() const { return shownBank; }
    // The open save dialog, if the open dialog is one.
    SavePanel* getSavePanel() const;
    int getDiceFace() const { return diceFace; }
    float getDiceSpin() const { return diceSpin; }
    juce::String defaultSaveName() const;

private:
    void savePanelDone (bool ok, const juce::String& savedName);
    void showPresetLoadFailure();
    void paintArrow (juce::Graphics& g, juce::Rectangle<int> area, float direction, bool hovered);
    void paintNameBox (juce::Graphics& g);
    void paintFolder (juce::Graphics& g);
    void paintDice (juce::Graphics& g);

    ViewModel& processor;
    DialogOwner& dialogs;
    juce::Rectangle<int> prevArea, nameArea, nextArea, saveArea, folderArea, diceArea;
    juce::String statusText;
    bool statusOk = true;
    float statusLife = 0.0f;
    int hoverZone = noZone;
    juce::String shownName;
    juce::String shownBank;
    uint32_t shownStateChanges = 0; // the processor's shared-state change count the name was read at
    float diceSpin = 0.0f;
    int diceFace = 5;
    juce::String measuredBadgeText; // the badge's width is measured once per text
    int measuredBadgeWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
