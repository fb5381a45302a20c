#pragma once

// Helpers for the panel tests: synthetic events, pixel checks, and running the queued asynchronous
// messages (dialog deletions, focus messages) without a modal loop.

#include <juce_gui_basics/juce_gui_basics.h>

#include "Utf8Text.h"

#include <cstdlib>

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

inline juce::PixelARGB pixelAt (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, x, y, 1, 1);
    if (image.getFormat() == juce::Image::RGB)
    {
        const auto* p = reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (0, 0));
        return juce::PixelARGB (255, p->getRed(), p->getGreen(), p->getBlue());
    }
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (0, 0));
}

// Premultiplied channels within tolerance of the expected colour's.
inline bool pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = pixelAt (image, x, y);
    const auto wanted = expected.getPixelARGB();
    return std::abs ((int) actual.getAlpha() - (int) wanted.getAlpha()) <= tolerance
        && std::abs ((int) actual.getRed() - (int) wanted.getRed()) <= tolerance
        && std::abs ((int) actual.getGreen() - (int) wanted.getGreen()) <= tolerance
        && std::abs ((int) actual.getBlue() - (int) wanted.getBlue()) <= tolerance;
}

inline juce::String describe (const juce::Image& image, int x, int y)
{
    return juce::String::toHexString ((int) pixelAt (image, x, y).getNativeARGB());
}

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

} // namespace paneltest
