/*
 * Reads single pixels from images in either pixel format, and builds on that to compare, describe
 * or scan whole images. It also snapshots a component with its children and makes left-button
 * mouse events aimed at one component. Every pixel helper goes through pixelAt, so RGB and ARGB
 * images are compared the same way.
 */
#pragma once

// Small helpers for rendering controls to images and driving them with synthetic events, headless.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace controltest
{
// Premultiplied pixel of an ARGB or RGB image.
inline juce::PixelARGB pixelAt (const juce::Image& image, int x, int y)
{
    // Reads through a 1×1 bitmap view of the pixel. RGB pixels have no alpha and are returned as
    // fully opaque.
    const juce::Image::BitmapData data (image, x, y, 1, 1);
    if (image.getFormat() == juce::Image::RGB)
    {
        const auto* p = reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (0, 0));
        return juce::PixelARGB (255, p->getRed(), p->getGreen(), p->getBlue());
    }
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (0, 0));
}

// True when every premultiplied channel is within tolerance of the expected colour's.
inline bool pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = pixelAt (image, x, y);
    const auto wanted = expected.getPixelARGB();
    // Alpha is compared too, so a colour that matches but is less opaque fails.
    return std::abs ((int) actual.getAlpha() - (int) wanted.getAlpha()) <= tolerance
        && std::abs ((int) actual.getRed() - (int) wanted.getRed()) <= tolerance
        && std::abs ((int) actual.getGreen() - (int) wanted.getGreen()) <= tolerance
        && std::abs ((int) actual.getBlue() - (int) wanted.getBlue()) <= tolerance;
}

inline juce::String describePixel (const juce::Image& image, int x, int y)
{
    const auto p = pixelAt (image, x, y);
    // Hex of the native ARGB value, for failure messages.
    return juce::String::toHexString ((int) p.getNativeARGB());
}

inline bool isFullyTransparent (const juce::Image& image)
{
    // An RGB image always reads as opaque, so only an ARGB image, or one with no pixels, can pass.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixelAt (image, x, y).getAlpha() != 0)
                return false;
    return true;
}

inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event component and the originator, and the mouse-down position
    // and time equal the event's own, as for a fresh click.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, position, now, clicks, false);
}

} // namespace controltest
