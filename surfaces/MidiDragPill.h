#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "StatusCallback.h"

#include <functional>

class ViewModel;

// The small warm pill above the pads that turns the pad progression into a MIDI clip: dragged out of
// the window it hands "Marivel progression.mid" to the system's drag and drop; clicked, it opens a menu
// to pick the dragged clip's length (4 or 8 bars), export a clip to the Music folder's "Marivel"
// sub-folder, or open that folder.
class MidiDragPill : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    using MenuLauncher = std::function<void (juce::PopupMenu, juce::PopupMenu::Options, std::function<void (int)>)>;
    // Starts the system's drag of these files (copy only); calls the callback when the drag ends.
    using DragStarter =
        std::function<bool (const juce::StringArray& files, juce::Component* source, std::function<void()> onEnd)>;
    // Opens a folder in the system's file browser; false when that cannot really happen.
    using FolderOpener = std::function<bool (const juce::File& folder)>;

    explicit MidiDragPill (ViewModel& processor);
    ~MidiDragPill() override;

    // ("EXPORTÉ", true), ("ERREUR", false) or ("DOSSIER ?", false); nothing for a drag that started.
    StatusCallback onStatus;

    static constexpr int dragThreshold = 5; // pixels from the press: less is a click

    // The clip length used for dragging, 4 or 8 bars.
    int getBars() const { return bars; }
    bool isDragging() const { return dragging; }

    juce::PopupMenu buildMenu() const;
    void handleMenuChoice (int resultId);

    // The file a drag hands over, in this user's private folder for this plug-in instance (removed
    // with the instance); File() when no such folder can be made safely.
    juce::File getDragFile() const;

    // Where the private drag folder is made (the system's temporary folder unless a test moves it).
    void setTemporaryFolder (const juce::File& folder) { temporaryFolder = folder; }

    // The system's menu, drag and folder browser by default; tests replace them.
    MenuLauncher launchMenu;
    DragStarter startDrag;
    FolderOpener openFolder;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void beginDrag();
    void showMenu();
    void setBars (int newBars);
    void exportToMusicFolder (int numBars);
    void showExportFolder();
    void report (const char* utf8Text, bool ok);

    int bars = 4;
    ViewModel* processor;
    bool dragging = false;
    juce::Path outlinePath;
    juce::Path arrowPath; // the down arrow icon, built when the size changes
    juce::File temporaryFolder;
    juce::String barsText; // "MIDI 4" or "MIDI 8"

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragPill)
};
