#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AboutPanel;
class SavePanel;

// The one owner of the window's dialogs (the save dialog, the about panel). It shows the open dialog
// over the whole of the component it covers (the content), on top of that component's other children,
// and deletes it once it has reported, from a later message that holds a safe pointer to it: never from
// inside the dialog's own callback. One dialog at a time; deleting the owner deletes an open dialog.
// Message thread only.
class DialogOwner
{
public:
    explicit DialogOwner (juce::Component& coveredComponent);
    ~DialogOwner();

    bool isOpen() const noexcept { return getOpenDialog() != nullptr; }
    SavePanel* getSavePanel() const noexcept { return savePanel.get(); }
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }

    // Shows the dialog. While another one is open, does nothing (the new one is dropped).
    void openSavePanel (std::unique_ptr<SavePanel> dialog);
    void openAboutPanel (std::unique_ptr<AboutPanel> dialog);
    // The open dialog has reported: it goes from a later message, which does nothing when it has gone already.
    void deleteLater();
    // Keeps the dialog over the whole covered component (its resized calls this).
    void fitToCovered();

private:
    juce::Component* getOpenDialog() const noexcept;
    void show (juce::Component& dialog);

    juce::Component& covered;
    std::unique_ptr<SavePanel> savePanel;   // the open save dialog; empty when none is open
    std::unique_ptr<AboutPanel> aboutPanel; // the open about panel; empty when none is open

    JUCE_DECLARE_NON_COPYABLE (DialogOwner)
};
