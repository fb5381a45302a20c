#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "HarmonyTypes.h"

#include <cstdint>

class ViewModel;

// The VOICING tab's strip: the playable note range and the last voiced chord, read fresh at each paint.
class VoicingView : public juce::Component
{
public:
    explicit VoicingView (ViewModel& owner);
    ~VoicingView() override;

    // Called on every tick while the VOICING tab is shown; repaints and returns true when what the
    // strip shows (range, transposition, last chord) changed.
    bool update();

    void paint (juce::Graphics& g) override;

    // What the strip shows, as one wrapping 32-bit number: the range, the transposition and the chord.
    static uint32_t hashOf (const marivel::ChordSettings& settings, uint32_t serial);

private:
    ViewModel& processor;
    uint32_t lastHash = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicingView)
};
