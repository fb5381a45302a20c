#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the interface tick reads the time and the pointer. The window uses the system's; tests give
// the content their own to drive the tick's repaint rates and pointer hold deterministically.
class TickSources
{
public:
    virtual ~TickSources() = default;

    // Seconds, not wrapping (the full-repaint schedule compares them).
    virtual double nowSeconds() = 0;

    // The pointer is over the content or one of its children (a touch counts only while pressed).
    virtual bool isPointerOver (const juce::Component& content) = 0;

    // The component under the main pointer, or none.
    virtual juce::Component* componentUnderPointer() = 0;
};

// The high-resolution clock and the framework's main mouse source.
class SystemTickSources final : public TickSources
{
public:
    double nowSeconds() override;
    bool isPointerOver (const juce::Component& content) override;
    juce::Component* componentUnderPointer() override;

    // One shared instance: it holds no state.
    static SystemTickSources& instance();
};
