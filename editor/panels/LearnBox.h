#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MarivelAudioProcessor;

// The CHORD tab's small box that teaches the plug-in a chord shape: its LEARN pill asks the processor
// to listen, and the box shows the exchange's state and the learned chord's quality and intervals.
// Message thread only.
class LearnBox : public juce::Component
{
public:
    explicit LearnBox (MarivelAudioProcessor& owner);
    ~LearnBox() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Once per interface tick: true when the line, the intervals or the listening state changed.
    bool update();
    // The LEARN pill's click: start listening, or cancel while listening.
    void onLearnClicked();

    const juce::String& getShapeText() const { return shapeText; }
    bool isListening() const { return listening; }

private:
    MarivelAudioProcessor& processor;
    juce::String shapeText;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnBox)
};
