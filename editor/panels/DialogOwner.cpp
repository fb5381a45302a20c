#include "panels/DialogOwner.h"

DialogOwner::DialogOwner (juce::Component& coveredComponent) : covered (coveredComponent) {}

DialogOwner::~DialogOwner() = default;

void DialogOwner::open (std::unique_ptr<juce::Component> newDialog)
{
    if (dialog != nullptr || newDialog == nullptr)
        return;

    dialog = std::move (newDialog);
    covered.addAndMakeVisible (*dialog);
    fitToCovered();
}

void DialogOwner::deleteLater()
{
    // Only this owner holds the dialog: while the dialog exists, so does its owner.
    juce::MessageManager::callAsync ([this, watched = juce::Component::SafePointer<juce::Component> (dialog.get())] {
        if (watched != nullptr)
            dialog.reset();
    });
}

void DialogOwner::fitToCovered()
{
    if (dialog != nullptr)
        dialog->setBounds (covered.getLocalBounds());
}
