#pragma once

// Synthetic pointer events, snapshot sampling and output checks shared by the sea, whirlpool and
// voicing view tests.

#include "ProcessorHarness.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <vector>

namespace seatest
{
inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, position, now, 1, dragged);
}

// Notes switched on and not switched off again in the events, in order.
inline std::set<int> soundingAfter (const std::vector<OutEvent>& events, std::set<int> sounding = {})
{
    for (const auto& e : events)
    {
        if (e.isNoteOn())
            sounding.insert (e.bytes[1]);
        else if (e.isNoteOff())
            sounding.erase (e.bytes[1]);
    }
    return sounding;
}

inline bool maskHas (const uint32_t mask[4], int note) { return ((mask[note >> 5] >> (note & 31)) & 1u) != 0; }

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline juce::Colour pixel (const juce::Image& image, juce::Point<float> at)
{
    return image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y));
}
} // namespace seatest
