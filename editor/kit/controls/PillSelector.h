#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A vertical column of pills of which exactly one is selected (the CHORD, VOICING and PLAY tabs).
class PillSelector : public juce::Component
{
public:
    explicit PillSelector (const juce::StringArray& items);

    // Called with the new index when a click selects another pill.
    std::function<void (int)> onChange;

    int getSelectedIndex() const noexcept { return selectedIndex; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The pill under a point at height y, or -1 when there is no pill to hit (no items, no height).
    int indexAt (float y) const noexcept;

private:
    juce::StringArray items;
    int selectedIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillSelector)
};
