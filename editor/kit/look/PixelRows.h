#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Rows of pixels written as the framework's pixel operations write them, many pixels at a time: the
// same bytes, for the copies and fills the window repeats over hundreds of thousands of pixels a tick.
namespace pixelRows
{
// Whether an RGB pixel's three bytes are an ARGB pixel's first three, opacity the fourth, as the
// framework lays them out on little-endian machines; copyRgbIntoArgb needs that layout.
bool rgbBytesLeadArgb() noexcept;

// What setting each ARGB pixel from an RGB one leaves: the colour, opaque.
void copyRgbIntoArgb (juce::uint8* dest, const juce::uint8* source, int width) noexcept;

// The framework's blend of premultiplied ARGB over ARGB, pixel for pixel.
void blendArgbOverArgb (juce::PixelARGB* dest, const juce::PixelARGB* source, int width) noexcept;

// The framework's blend of premultiplied ARGB over RGB at an extra alpha (1 to 256, 256 being none),
// leaving the pixels under fully transparent ones untouched.
void blendArgbOverRgb (juce::uint8* dest, const juce::PixelARGB* source, int width, juce::uint32 extraAlpha) noexcept;

// The same over `height` rows, each `destStride` and `sourceStride` bytes after the last.
void blendArgbOverRgb (juce::uint8* dest, int destStride, const juce::uint8* source, int sourceStride, int width,
                       int height, juce::uint32 extraAlpha) noexcept;

// The framework's blend of one premultiplied colour over each pixel of a row, ARGB or RGB.
void blendColourOverArgb (juce::PixelARGB* dest, juce::PixelARGB colour, int width) noexcept;
void blendColourOverRgb (juce::uint8* dest, juce::PixelARGB colour, int width) noexcept;

// Every pixel set to one ARGB value (the framework's pixel value, in native order).
void fillArgb (juce::uint8* dest, int width, std::uint32_t pixel) noexcept;
} // namespace pixelRows
