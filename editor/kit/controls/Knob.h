#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A rotary knob with its caption above, bound to one integer or floating-point parameter. The look draws
// the knob (LiquidLook); a parameter id the state does not hold leaves the knob unbound.
class Knob : public juce::Component
{
public:
    // bipolar: the parameter's range runs from below zero to above zero, so the value arc starts mid-travel.
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption,
          bool bipolar);

    void resized() override;

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getCaption() noexcept { return caption; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    juce::Label caption;
    juce::Slider slider;
    // Declared after the slider: it must never outlive the slider it is bound to.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
