/*
 * Holds at most one dialog at a time in one of two owning pointers. show adds it as the covered
 * component's last child, so it draws on top, and stretches it over that component's bounds.
 * deleteLater resets the matching pointer from a later message, after the dialog's own callback
 * has returned.
 */
#include "panels/DialogOwner.h"

#include "panels/AboutPanel.h"
#include "panels/SavePanel.h"

DialogOwner::DialogOwner (juce::Component& coveredComponent) : covered (coveredComponent) {}

DialogOwner::~DialogOwner() = default;

// The save panel is checked first, though only one of the two is ever set.
juce::Component* DialogOwner::getOpenDialog() const noexcept
{
    if (savePanel != nullptr)
        return savePanel.get();
    return aboutPanel.get();
}

void DialogOwner::openSavePanel (std::unique_ptr<SavePanel> dialog)
{
    // A dialog refused here is destroyed when its unique pointer argument goes out of scope.
    if (isOpen() || dialog == nullptr)
        return;

    savePanel = std::move (dialog);
    show (*savePanel);
}

void DialogOwner::openAboutPanel (std::unique_ptr<AboutPanel> dialog)
{
    if (isOpen() || dialog == nullptr)
        return;

    aboutPanel = std::move (dialog);
    show (*aboutPanel);
}

void DialogOwner::show (juce::Component& dialog)
{
    covered.addAndMakeVisible (dialog);
    fitToCovered();
}

void DialogOwner::deleteLater()
{
    // Only this owner holds the dialog: while the dialog exists, so does its owner.
    juce::MessageManager::callAsync ([this, watched = juce::Component::SafePointer<juce::Component> (getOpenDialog())] {
        if (watched == nullptr)
            return;
        if (watched == savePanel.get())
            savePanel.reset();
        else if (watched == aboutPanel.get())
            aboutPanel.reset();
    });
}

void DialogOwner::fitToCovered()
{
    if (auto* dialog = getOpenDialog())
        dialog->setBounds (covered.getLocalBounds());
}
