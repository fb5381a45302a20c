#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MarivelAudioProcessor;

// The plug-in window: 1000 x 470 design units, resizable at a fixed aspect ratio.
class MarivelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MarivelAudioProcessorEditor (MarivelAudioProcessor& owner);
    void paint (juce::Graphics& g) override;

private:
    MarivelAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarivelAudioProcessorEditor)
};
