#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetStore;

// The dialog that names a user preset and saves the current settings and pads under that name. It covers
// the whole window, reports its outcome once through onDone after hiding itself, and never deletes
// itself: the window's dialog owner does, from an asynchronous message. Message thread only.
class SavePanel : public juce::Component
{
public:
    // ok and the cleaned name after a save (ok false when the save failed); false and "" after a cancel.
    using DoneCallback = std::function<void (bool ok, const juce::String& name)>;

    SavePanel (PresetStore& presetStore, const juce::String& initialName, DoneCallback whenDone);
    ~SavePanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void save();
    void cancel();
    void checkExisting();

    juce::TextEditor& getNameEditor() { return nameEditor; }
    bool isNameExisting() const { return nameExists; }
    bool isNameRefused() const { return nameRefused; }
    bool isFinished() const { return finished; }
    juce::String cleanedName() const;

    juce::Rectangle<int> getBoxArea() const { return boxArea; }
    juce::Rectangle<int> getSaveButtonArea() const { return saveButtonArea; }
    juce::Rectangle<int> getCancelButtonArea() const { return cancelButtonArea; }

private:
    bool presetFileExists (const juce::String& cleaned) const;

    PresetStore& store;
    DoneCallback onDone;
    // The texts paint draws, made once.
    const juce::String titleText, existingNameText, refusedNameText, folderText;
    const juce::String cancelText, saveText, replaceText;
    juce::TextEditor nameEditor;
    juce::Rectangle<int> boxArea, saveButtonArea, cancelButtonArea;
    bool nameExists = false;
    bool nameRefused = false;
    bool finished = false;
    int hoveredButton = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePanel)
};
