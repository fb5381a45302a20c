/*
 * Builds juce::MouseEvent values aimed at one component, so tests can call its mouse handlers
 * headless without any real pointer input.
 */
#pragma once

// Synthetic mouse events for driving components headless.

#include <juce_gui_basics/juce_gui_basics.h>

inline juce::MouseEvent syntheticMouseEvent (juce::Component& target, juce::Point<float> position,
                                             juce::Point<float> downPosition,
                                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    // The event and its mouse-down share one timestamp and a click count of 1, and the event
    // counts as dragged only when the position differs from the down position.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, 1,
                             position != downPosition);
}

inline juce::MouseEvent syntheticMouseEvent (juce::Component& target, juce::Point<float> position,
                                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // Here the press and the event are at the same point, which makes a plain, undragged press.
    return syntheticMouseEvent (target, position, position, mods);
}
