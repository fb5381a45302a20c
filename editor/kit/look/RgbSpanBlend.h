#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Lays one premultiplied colour over a span of packed 3-byte RGB pixels as the framework's pixel blend
// does: each channel becomes min (255, colour + channel x (256 - alpha) / 256). A long span is blended
// 16 pixels at a time, the colour laid out once over those 48 bytes, in a loop the compiler vectorises
// whole; a short one pixel by pixel. The colour's three bytes are in the pixels' own order.
namespace rgbSpan
{
inline constexpr size_t channels = 3;
inline constexpr size_t chunkPixels = 16;
inline constexpr size_t chunkBytes = chunkPixels * channels;

// channel x keep fits 16 bits (keep is at most 256). A premultiplied colour (no channel above its
// alpha) never takes a channel past 255: colour + channel x (256 - alpha) / 256 <= alpha + 255 - alpha.
// Any other colour saturates where the byte sum wraps.
template <bool saturate>
forcedinline void blendBytes (juce::uint8* bytes, const juce::uint8* colour, std::uint16_t keep, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto kept = (juce::uint8) ((std::uint16_t) (bytes[i] * keep) >> 8);
        const auto sum = (juce::uint8) (colour[i] + kept);
        bytes[i] = saturate && sum < kept ? (juce::uint8) 255 : sum;
    }
}

template <bool saturate>
forcedinline void blendSpan (juce::uint8* pixels, size_t count, const juce::uint8* colour, std::uint16_t keep) noexcept
{
    if (count < chunkPixels)
    {
        for (size_t pixel = 0; pixel < count; ++pixel)
            blendBytes<saturate> (pixels + pixel * channels, colour, keep, channels);
        return;
    }

    // The colour over a chunk: one pixel, then copies of what is filled so far, doubling each time.
    juce::uint8 chunk[chunkBytes];
    std::memcpy (chunk, colour, channels);
    for (size_t filled = channels; filled < chunkBytes; filled *= 2)
        std::memcpy (chunk + filled, chunk, std::min (filled, chunkBytes - filled));

    const auto bytes = count * channels;
    size_t done = 0;
    for (; done + chunkBytes <= bytes; done += chunkBytes)
        blendBytes<saturate> (pixels + done, chunk, keep, chunkBytes);
    blendBytes<saturate> (pixels + done, chunk, keep, bytes - done);
}

// The colour (alpha and its three bytes) over a span.
void blend (juce::uint8* pixels, size_t count, const juce::uint8* colour, juce::uint8 alpha) noexcept;
} // namespace rgbSpan
