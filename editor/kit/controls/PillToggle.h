/*
 * Declares the pill toggle. Its attachment exists only when the state held the parameter, and
 * isBound reports that. It never outlives the button it listens to.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A pill-shaped on/off switch bound to one boolean parameter; clicking toggles it.
class PillToggle : public juce::Button
{
public:
    PillToggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                const juce::String& caption);
    ~PillToggle() override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool isBound() const noexcept { return attachment != nullptr; }

private:
    // Reset first in the destructor, because it listens to this button.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillToggle)
};
