#include "panels/SavePanel.h"

#include "PresetStore.h"

SavePanel::SavePanel (PresetStore& presetStore, const juce::String& initialName, DoneCallback whenDone)
    : store (presetStore), onDone (std::move (whenDone))
{
    setWantsKeyboardFocus (true);
    nameEditor.setText (initialName, false);
    addAndMakeVisible (nameEditor);
}

SavePanel::~SavePanel() = default;

void SavePanel::mouseMove (const juce::MouseEvent&) {}
void SavePanel::mouseDown (const juce::MouseEvent&) {}
void SavePanel::parentHierarchyChanged() {}
void SavePanel::paint (juce::Graphics&) {}
void SavePanel::resized() {}
void SavePanel::save() {}
void SavePanel::cancel() {}
void SavePanel::checkExisting() {}
juce::String SavePanel::cleanedName() const { return makeLegalPresetName (nameEditor.getText()); }
