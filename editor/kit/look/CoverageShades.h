#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstring>

// A solid colour laid over pixels at coverage levels (256ths) as the framework's fills lay it: the colour
// at each level as its blend at that level takes it, and the blend itself, with a faster form for the
// premultiplied colours the framework makes.
namespace coverageShades
{
// A premultiplied colour at a coverage level.
inline juce::PixelARGB atLevel (juce::PixelARGB colour, int level) noexcept
{
    const auto scaled = [level] (juce::uint8 channel) {
        return (juce::uint8) (((unsigned) channel * (unsigned) level) >> 8);
    };
    return { scaled (colour.getAlpha()), scaled (colour.getRed()), scaled (colour.getGreen()),
             scaled (colour.getBlue()) };
}

// Whether no channel of a colour exceeds its alpha, as in every colour the framework premultiplies (and
// in every shade of one).
inline bool isPremultiplied (juce::PixelARGB colour) noexcept
{
    const auto alpha = colour.getAlpha();
    return colour.getRed() <= alpha && colour.getGreen() <= alpha && colour.getBlue() <= alpha;
}

// The framework's blend of a colour, for any colour.
struct FrameworkBlend
{
    template <typename PixelType>
    void operator() (PixelType& pixel, juce::PixelARGB shade) const noexcept
    {
        pixel.blend (shade);
    }
};

// The same arithmetic for a premultiplied colour, without the clamps: a channel c over d gives
// c + d * (256 - alpha) / 256, at most 255 when c is at most alpha, so they never act.
struct PremultipliedBlend
{
    void operator() (juce::PixelARGB& pixel, juce::PixelARGB shade) const noexcept
    {
        const auto alpha = 0x100u - shade.getAlpha();
        const auto rb = shade.getEvenBytes() + (((pixel.getEvenBytes() * alpha) >> 8) & 0x00ff00ffu);
        const auto ag = shade.getOddBytes() + (((pixel.getOddBytes() * alpha) >> 8) & 0x00ff00ffu);
        const auto blended = rb | (ag << 8);
        std::memcpy (static_cast<void*> (&pixel), &blended, sizeof (pixel));
    }

    void operator() (juce::PixelRGB& pixel, juce::PixelARGB shade) const noexcept
    {
        const auto alpha = 0x100u - shade.getAlpha();
        const auto rb = shade.getEvenBytes() + (((pixel.getEvenBytes() * alpha) >> 8) & 0x00ff00ffu);
        const auto green = shade.getGreen() + ((pixel.getGreen() * alpha) >> 8);
        pixel.setARGB (0xff, (juce::uint8) (rb >> 16), (juce::uint8) green, (juce::uint8) rb);
    }
};
static_assert (sizeof (juce::PixelARGB) == sizeof (juce::uint32));

// The colour at every level, kept while shapes are blended in the same colour.
class ShadeTable
{
public:
    // True when the table was made again for a new colour.
    bool setColour (juce::PixelARGB colour) noexcept
    {
        if (valid && colour.getNativeARGB() == current.getNativeARGB())
            return false;
        for (int level = 0; level < 256; ++level)
            shades[(size_t) level] = level >= 255 ? colour : atLevel (colour, level);
        current = colour;
        valid = true;
        return true;
    }

    const juce::PixelARGB* data() const noexcept { return shades.data(); }

private:
    std::array<juce::PixelARGB, 256> shades;
    juce::PixelARGB current;
    bool valid = false;
};
} // namespace coverageShades
