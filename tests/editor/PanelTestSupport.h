#pragma once

// Helpers for the panel tests: synthetic events, pixel checks, and running the queued asynchronous
// messages (dialog deletions, focus messages) without a modal loop.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ControlTestSupport.h"
#include "Utf8Text.h"

namespace juce
{
// The framework's own message pump on Linux, defined in its messaging code.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace paneltest
{
// Delivers every message already queued (and those they queue), then returns.
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<int> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    const auto p = position.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, p, now, 1, false);
}

inline void click (juce::Component& target, juce::Point<int> position)
{
    target.mouseDown (mouseAt (target, position));
    target.mouseUp (mouseAt (target, position));
}

using controltest::pixelAt;
using controltest::pixelNear;

inline juce::String describe (const juce::Image& image, int x, int y)
{
    return controltest::describePixel (image, x, y);
}

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

} // namespace paneltest
