#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "HarmonyTypes.h"
#include "controls/PillButton.h"

class ViewModel;

// The CHORD tab's small box that teaches the plug-in a chord shape: its LEARN pill asks the processor
// to listen, and the box shows the exchange's state and the learned chord's quality and intervals.
// Message thread only.
class LearnBox : public juce::Component
{
public:
    explicit LearnBox (ViewModel& owner);
    ~LearnBox() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Once per interface tick: true when the line, the intervals or the listening state changed.
    bool update();
    // The LEARN pill's click: start listening, or cancel while listening.
    void onLearnClicked();

    const juce::String& getShapeText() const { return shapeText; }
    const juce::String& getIntervalText() const { return intervalText; }
    bool isListening() const { return listening; }
    PillButton& getLearnButton() { return learnButton; }

    // The quality of a learned shape as the box names it ("m", "7", "maj" for a plain major triad), or an
    // empty text when its notes make no chord (fewer than two pitch classes).
    static juce::String qualityOf (const marivel::LearnedShape& shape);

private:
    ViewModel& processor;
    PillButton learnButton;
    juce::String shapeText;
    juce::String intervalText; // shown only when a shape of two or more notes is learned and not listening
    bool listening = false;
    marivel::LearnedShape shownShape;
    uint32_t copiedStateChanges = ~0u; // the processor's shared-state change count the shape was copied at

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnBox)
};
