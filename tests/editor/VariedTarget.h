#pragma once

// A target image holding colour and alpha that vary across it (opaque where the format has no alpha),
// as a layer or frame being mended holds: fills and blends laid over it show every channel's arithmetic.

#include <juce_graphics/juce_graphics.h>

inline juce::Image variedTarget (int width, int height, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) (x + y),
                                            (juce::uint8) ((x * 13 + y * 3) % 256)));
    return image;
}
