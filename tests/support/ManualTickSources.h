#pragma once

#include "TickSources.h"

// A clock and pointer that tests and benchmarks set by hand, to drive the interface tick.
class ManualTickSources final : public TickSources
{
public:
    double now = 1000.0;
    bool pointerOver = false;
    juce::Component* underPointer = nullptr;

    double nowSeconds() override { return now; }
    bool isPointerOver (const juce::Component&) override { return pointerOver; }
    juce::Component* componentUnderPointer() override { return underPointer; }

    // Puts the pointer over a component (and so over the window), or away from the window.
    void pointAt (juce::Component* component)
    {
        underPointer = component;
        pointerOver = component != nullptr;
    }
};
