#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A caption above a choice box, bound to one choice parameter. A parameter id the state does not hold
// leaves the box empty and unbound.
class ChoiceControl : public juce::Component
{
public:
    ChoiceControl (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                   const juce::String& caption);
    ~ChoiceControl() override;

    void resized() override;

    // The box lights while the pointer is anywhere over it, its text included: these follow the pointer
    // over the box and its children too, and repaint the box when that changes.
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    juce::ComboBox& getComboBox() noexcept { return box; }
    juce::Label& getCaption() noexcept { return caption; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    bool isBoxOrInside (const juce::Component* component) const;
    void setPointerOverBox (bool isOver);

    juce::Label caption;
    juce::ComboBox box;
    // Declared after the box: it must never outlive the box it is bound to.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceControl)
};
