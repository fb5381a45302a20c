// Rows written many pixels at a time must hold exactly what the framework's pixel operations leave, one
// pixel at a time, at every row length (the quick loops hand their last few pixels to plain ones).

#include "look/PixelRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Premultiplied pixels, with runs of empty and opaque ones among partly covered ones.
std::vector<juce::PixelARGB> premultipliedRow (int width, juce::Random& random)
{
    // Sized once, so the loop overwrites each pixel in place.
    std::vector<juce::PixelARGB> row ((size_t) width);
    for (auto& pixel : row)
    {
        const auto kind = random.nextInt (4);
        // Kinds 0 and 1 force empty and opaque pixels; the other two draw any alpha, so roughly
        // half the row is forced to one of the ends.
        const auto alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.nextInt (256);
        // Each colour channel is drawn from 0 up to the alpha, so no channel exceeds it, as
        // premultiplied pixels require; an alpha of 0 gives an all-zero pixel.
        pixel.setARGB ((juce::uint8) alpha, (juce::uint8) random.nextInt (alpha + 1),
                       (juce::uint8) random.nextInt (alpha + 1), (juce::uint8) random.nextInt (alpha + 1));
    }
    return row;
}

std::vector<juce::PixelRGB> rgbRow (int width, juce::Random& random)
{
    // An RGB pixel has no alpha byte, so the 255 passed below is dropped and only the three colour
    // channels are random.
    std::vector<juce::PixelRGB> row ((size_t) width);
    for (auto& pixel : row)
        pixel.setARGB (255, (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                       (juce::uint8) random.nextInt (256));
    return row;
}

template <typename Pixel>
bool sameBytes (const std::vector<Pixel>& a, const std::vector<Pixel>& b)
{
    // Compares whole rows byte for byte, so a channel off by one fails; empty rows compare equal
    // without calling memcmp.
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (Pixel)) == 0);
}

// Each width from 0 up to this is tried, the empty row included.
constexpr int longestRow = 70;
} // namespace

TEST (PixelRows, ArgbOverRgbBlendsAsTheFrameworkAtEveryExtraAlpha)
{
    // A fixed seed makes every run draw the same rows, so a failure repeats.
    juce::Random random (5);
    for (const juce::uint32 extraAlpha : { 1u, 77u, 128u, 200u, 253u, 256u })
        for (int width = 0; width <= longestRow; ++width)
        {
            SCOPED_TRACE (juce::String (width) + " pixels at " + juce::String (extraAlpha));
            const auto source = premultipliedRow (width, random);
            auto expected = rgbRow (width, random);
            auto actual = expected;
            // Source pixels with alpha 0 are not blended here, so the row function must leave the
            // matching destination bytes exactly as they were.
            for (int x = 0; x < width; ++x)
                if (source[(size_t) x].getAlpha() != 0)
                    expected[(size_t) x].blend (source[(size_t) x], extraAlpha);

            // The RGB row goes in as raw bytes, laid out as PixelRGB keeps them.
            pixelRows::blendArgbOverRgb (reinterpret_cast<juce::uint8*> (actual.data()), source.data(), width,
                                         extraAlpha);
            EXPECT_TRUE (sameBytes (expected, actual));
        }
}

TEST (PixelRows, RgbIntoArgbAndArgbOverArgbAsTheFramework)
{
    if (! pixelRows::rgbBytesLeadArgb())
        GTEST_SKIP() << "the RGB copy is only used where RGB bytes lead ARGB ones";
    juce::Random random (6);
    for (int width = 0; width <= longestRow; ++width)
    {
        SCOPED_TRACE (width);
        const auto rgb = rgbRow (width, random);
        const auto argb = premultipliedRow (width, random);
        // All destination rows start as copies of one premultiplied row, so expected and actual
        // can differ only in how they were written.
        auto copiedExpected = premultipliedRow (width, random);
        auto blendedExpected = copiedExpected;
        auto copied = copiedExpected;
        auto blended = copiedExpected;
        for (int x = 0; x < width; ++x)
        {
            copiedExpected[(size_t) x].set (rgb[(size_t) x]);
            blendedExpected[(size_t) x].blend (argb[(size_t) x]);
        }

        pixelRows::copyRgbIntoArgb (reinterpret_cast<juce::uint8*> (copied.data()),
                                    reinterpret_cast<const juce::uint8*> (rgb.data()), width);
        pixelRows::blendArgbOverArgb (blended.data(), argb.data(), width);
        EXPECT_TRUE (sameBytes (copiedExpected, copied));
        EXPECT_TRUE (sameBytes (blendedExpected, blended));
    }
}

TEST (PixelRows, ColourOverRowsBlendsAsTheFramework)
{
    juce::Random random (7);
    // Premultiplied colours, opaque and empty ones, and one that is not premultiplied (the clamps act).
    const juce::uint32 colours[] = { 0xe6e6e6e6, 0x40003933, 0xff01070a, 0x00000000, 0x10ffffff, 0x7f102030 };
    for (const auto value : colours)
        for (int width = 0; width <= longestRow; ++width)
        {
            SCOPED_TRACE (juce::String::toHexString ((int) value) + ", " + juce::String (width) + " pixels");
            // The value's bytes, from the top down, become alpha, red, green and blue.
            const juce::PixelARGB colour ((juce::uint8) (value >> 24), (juce::uint8) (value >> 16),
                                          (juce::uint8) (value >> 8), (juce::uint8) value);

            auto argbExpected = premultipliedRow (width, random);
            auto argb = argbExpected;
            auto rgbExpected = rgbRow (width, random);
            auto rgb = rgbExpected;
            for (int x = 0; x < width; ++x)
            {
                argbExpected[(size_t) x].blend (colour);
                rgbExpected[(size_t) x].blend (colour);
            }

            // The same colour goes over both an ARGB row and an RGB row of each width, each
            // checked against the framework's single-pixel blend.
            pixelRows::blendColourOverArgb (argb.data(), colour, width);
            pixelRows::blendColourOverRgb (reinterpret_cast<juce::uint8*> (rgb.data()), colour, width);
            EXPECT_TRUE (sameBytes (argbExpected, argb));
            EXPECT_TRUE (sameBytes (rgbExpected, rgb));
        }
}
