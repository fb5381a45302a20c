/*
 * Blends a colour over an RGB span, clamping sums only when some channel exceeds alpha.
 */
#include "look/RgbSpanBlend.h"

#include "look/WideVectors.h"

namespace rgbSpan
{
MARIVEL_WIDE_VECTORS void blend (juce::uint8* pixels, size_t count, const juce::uint8* colour,
                                 juce::uint8 alpha) noexcept
{
    // Alpha 0 keeps all (256), alpha 255 keeps 1.
    const auto keep = (std::uint16_t) (256 - alpha);

    if (colour[0] <= alpha && colour[1] <= alpha && colour[2] <= alpha)
        blendSpan<false> (pixels, count, colour, keep);
    else
        blendSpan<true> (pixels, count, colour, keep);
}
} // namespace rgbSpan
