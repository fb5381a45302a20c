#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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

    bool isOpen() const noexcept { return dialog != nullptr; }
    juce::Component* getDialog() const noexcept { return dialog.get(); }

    // Shows the dialog. While another one is open, does nothing (the new one is dropped).
    void open (std::unique_ptr<juce::Component> newDialog);
    // The dialog has reported: it goes from a later message, which does nothing when it has gone already.
    void deleteLater();
    // Keeps the dialog over the whole covered component (its resized calls this).
    void fitToCovered();

private:
    juce::Component& covered;
    std::unique_ptr<juce::Component> dialog;

    JUCE_DECLARE_NON_COPYABLE (DialogOwner)
};
