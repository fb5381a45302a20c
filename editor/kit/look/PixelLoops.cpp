#include "look/PixelLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using Sample = pixelLoops::BilinearStretch::Sample;

void findSamples (int sourceSize, int targetSize, std::vector<Sample>& samples)
{
    samples.resize ((size_t) targetSize);
    const double ratio = (double) sourceSize / (double) targetSize;
    for (int i = 0; i < targetSize; ++i)
    {
        const auto at = (int) std::floor (((i + 0.5) * ratio - 0.5) * 256.0 + 0.5);
        const int low = at >> 8;
        auto& sample = samples[(size_t) i];
        if (low < 0)
            sample = { 0, 0, 0 };
        else if (low >= sourceSize - 1)
            sample = { sourceSize - 1, sourceSize - 1, 0 };
        else
            sample = { low, low + 1, (uint32_t) (at & 255) };
    }
}
// Premultiplied ARGB (four bytes) over another, as the framework blends it: what lies under keeps
// (256 - alpha) / 256 of itself, all four channels at once, two to a word.
inline void blendPixel (const uint8_t* from, uint8_t* to)
{
    const uint32_t alpha = from[juce::PixelARGB::indexA];
    if (alpha == 0)
        return;
    if (alpha == 255)
    {
        std::copy_n (from, 4, to);
        return;
    }
    uint32_t over = 0, under = 0;
    std::memcpy (&over, from, 4);
    std::memcpy (&under, to, 4);
    const uint32_t keep = 256u - alpha;
    const auto part = [keep] (uint32_t o, uint32_t u) {
        const uint32_t sum = o + (((u * keep) >> 8) & 0x00ff00ffu);
        return (sum | (0x01000100u - ((sum >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    };
    const uint32_t blended = part (over & 0x00ff00ffu, under & 0x00ff00ffu)
                           | (part ((over >> 8) & 0x00ff00ffu, (under >> 8) & 0x00ff00ffu) << 8);
    std::memcpy (to, &blended, 4);
}

// A premultiplied ARGB word over another, as the framework blends it, the pixel first scaled by
// extra / 256 unless at full opacity: what lies under keeps (256 - alpha) / 256 of itself, two channels to
// a half-word, saturated. Branch-free, so a loop of them vectorises.
inline uint32_t saturateChannels (uint32_t x)
{
    return (x | (0x01000100u - ((x >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
}

inline uint32_t blendWord (uint32_t over, uint32_t under, uint32_t extra, bool full)
{
    uint32_t rb = over & 0x00ff00ffu, ag = (over >> 8) & 0x00ff00ffu;
    if (! full)
    {
        rb = ((rb * extra) >> 8) & 0x00ff00ffu;
        ag = ((ag * extra) >> 8) & 0x00ff00ffu;
    }
    const uint32_t keep = 256u - (ag >> 16);
    rb += ((under & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
    ag += (((under >> 8) & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
    return saturateChannels (rb) | (saturateChannels (ag) << 8);
}

// An ARGB row over an RGB row (three bytes a pixel, in the first three bytes' order of the ARGB word),
// a chunk at a time: clear chunks are skipped and opaque ones copied; the rest are widened to words,
// blended and narrowed back.
void blendRowOverRgb (const uint8_t* from, uint8_t* to, size_t count, uint32_t extra, bool full)
{
    static_assert ((int) juce::PixelARGB::indexA == 3 && (int) juce::PixelARGB::indexB == (int) juce::PixelRGB::indexB
                   && (int) juce::PixelARGB::indexG == (int) juce::PixelRGB::indexG
                   && (int) juce::PixelARGB::indexR == (int) juce::PixelRGB::indexR);
    constexpr size_t chunk = 64;
    uint32_t over[chunk], under[chunk];
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        std::memcpy (over, from + 4 * start, 4 * n);
        uint32_t any = 0, all = 0xffu;
        for (size_t i = 0; i < n; ++i)
        {
            any |= over[i] >> 24;
            all &= over[i] >> 24;
        }
        if (any == 0)
            continue;
        uint8_t* lower = to + 3 * start;
        if (full && all == 0xffu)
        {
            for (size_t i = 0; i < n; ++i)
                std::memcpy (lower + 3 * i, over + i, 3);
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            under[i] =
                (uint32_t) lower[3 * i] | ((uint32_t) lower[3 * i + 1] << 8) | ((uint32_t) lower[3 * i + 2] << 16);
        for (size_t i = 0; i < n; ++i)
            under[i] = blendWord (over[i], under[i], extra, full);
        for (size_t i = 0; i < n; ++i)
            std::memcpy (lower + 3 * i, under + i, 3);
    }
}
} // namespace

namespace pixelLoops
{
bool BilinearStretch::apply (const juce::Image& from, juce::Image& to)
{
    if (! from.isValid() || ! to.isValid() || from.getFormat() != juce::Image::RGB
        || to.getFormat() != juce::Image::RGB)
        return false;

    findSamples (from.getWidth(), to.getWidth(), columns);
    findSamples (from.getHeight(), to.getHeight(), rows);

    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);
    const auto sourceStride = (size_t) source.pixelStride, targetStride = (size_t) target.pixelStride;
    const auto width = (size_t) target.width;
    const auto stretchRow = [&] (int sourceRow, std::vector<uint32_t>& into) {
        into.resize (width * 3);
        // Raw pointers, so the stores are seen not to move the vectors' own.
        uint32_t* const stretchedRow = into.data();
        const Sample* const samples = columns.data();
        const uint8_t* const line = source.getLinePointer (sourceRow);
        for (size_t x = 0; x < width; ++x)
        {
            const auto& column = samples[x];
            const uint8_t* left = line + (size_t) column.low * sourceStride;
            const uint8_t* right = line + (size_t) column.high * sourceStride;
            for (size_t channel = 0; channel < 3; ++channel)
                stretchedRow[x * 3 + channel] = (256 - column.weight) * left[channel] + column.weight * right[channel];
        }
    };

    int stretched[2] { -1, -1 };
    out.resize (width * 3);
    for (int y = 0; y < target.height; ++y)
    {
        const auto& row = rows[(size_t) y];
        for (const int side : { 0, 1 })
        {
            const int wanted = side == 0 ? row.low : row.high;
            if (stretched[side] == wanted)
                continue;
            if (stretched[1 - side] == wanted)
                across[side] = across[1 - side]; // the next row down starts where the last one ended
            else
                stretchRow (wanted, across[side]);
            stretched[side] = wanted;
        }
        // Then down: a plain loop over the row's bytes, which the compiler vectorises.
        const uint32_t down = row.weight, up = 256 - row.weight;
        const uint32_t* const upper = across[0].data();
        const uint32_t* const lower = across[1].data();
        uint8_t* const blended = out.data();
        const size_t count = width * 3;
        for (size_t i = 0; i < count; ++i)
            blended[i] = (uint8_t) ((up * upper[i] + down * lower[i] + 0x8000u) >> 16);
        uint8_t* line = target.getLinePointer (y);
        if (targetStride == 3)
            std::copy (out.begin(), out.end(), line);
        else
            for (size_t x = 0; x < width; ++x)
                std::copy (out.begin() + (std::ptrdiff_t) (x * 3), out.begin() + (std::ptrdiff_t) (x * 3 + 3),
                           line + x * targetStride);
    }
    return true;
}

bool blendOver (const juce::Image& layer, juce::Image& target)
{
    if (! layer.isValid() || ! target.isValid() || layer.getFormat() != juce::Image::ARGB
        || target.getFormat() != juce::Image::RGB || layer.getBounds() != target.getBounds())
        return false;

    const juce::Image::BitmapData over (layer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData under (target, juce::Image::BitmapData::readWrite);
    const auto overStride = (size_t) over.pixelStride, underStride = (size_t) under.pixelStride;
    // The same channel order in both (only the alpha byte is extra), which this checks at compile time.
    static_assert ((int) juce::PixelARGB::indexR == (int) juce::PixelRGB::indexR
                   && (int) juce::PixelARGB::indexG == (int) juce::PixelRGB::indexG
                   && (int) juce::PixelARGB::indexB == (int) juce::PixelRGB::indexB);
    for (int y = 0; y < under.height; ++y)
    {
        const uint8_t* from = over.getLinePointer (y);
        uint8_t* to = under.getLinePointer (y);
        for (size_t x = 0; x < (size_t) under.width; ++x)
        {
            // Premultiplied: what lies under keeps (256 - alpha) / 256 of itself, as the framework's blend,
            // and all of itself where the layer is clear, as it is over most of the window.
            const uint32_t alpha = from[x * overStride + juce::PixelARGB::indexA];
            if (alpha == 0)
                continue;
            const uint32_t keep = 256u - alpha;
            for (const size_t channel :
                 { (size_t) juce::PixelRGB::indexR, (size_t) juce::PixelRGB::indexG, (size_t) juce::PixelRGB::indexB })
                to[x * underStride + channel] = (uint8_t) juce::jmin (
                    255u, from[x * overStride + channel] + ((to[x * underStride + channel] * keep) >> 8));
        }
    }
    return true;
}

bool copyArea (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    if (! from.isValid() || ! to.isValid() || from.getFormat() != to.getFormat() || ! from.getBounds().contains (area)
        || ! to.getBounds().contains (area))
        return false;
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData target (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          juce::Image::BitmapData::readWrite);
    const auto rowBytes = (size_t) area.getWidth() * (size_t) source.pixelStride;
    for (int y = 0; y < area.getHeight(); ++y)
        std::copy_n (source.getLinePointer (y), rowBytes, target.getLinePointer (y));
    return true;
}

bool blendArgbOver (const juce::Image& image, juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip)
{
    if (! image.isValid() || ! target.isValid() || image.getFormat() != juce::Image::ARGB
        || target.getFormat() != juce::Image::ARGB)
        return false;
    const auto area = (image.getBounds() + at).getIntersection (clip).getIntersection (target.getBounds());
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData over (image, area.getX() - at.x, area.getY() - at.y, area.getWidth(),
                                        area.getHeight());
    const juce::Image::BitmapData under (target, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const uint8_t* from = over.getLinePointer (y);
        uint8_t* to = under.getLinePointer (y);
        for (int x = 0; x < area.getWidth(); ++x)
            blendPixel (from + 4 * x, to + 4 * x);
    }
    return true;
}

bool copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    const auto landing = area.withPosition (at);
    if (! from.isValid() || ! to.isValid() || from.getFormat() != to.getFormat() || ! from.getBounds().contains (area)
        || ! to.getBounds().contains (landing))
        return false;
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData target (to, landing.getX(), landing.getY(), landing.getWidth(), landing.getHeight(),
                                          juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t) area.getWidth() * (size_t) source.pixelStride;
    for (int y = 0; y < area.getHeight(); ++y)
        std::copy_n (source.getLinePointer (y), rowBytes, target.getLinePointer (y));
    return true;
}

bool blendArgbOverRgb (const juce::Image& image, juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip,
                       int alpha)
{
    if (! image.isValid() || ! target.isValid() || image.getFormat() != juce::Image::ARGB
        || target.getFormat() != juce::Image::RGB)
        return false;
    const auto area = (image.getBounds() + at).getIntersection (clip).getIntersection (target.getBounds());
    if (area.isEmpty() || alpha <= 0)
        return true;

    const juce::Image::BitmapData over (image, area.getX() - at.x, area.getY() - at.y, area.getWidth(),
                                        area.getHeight());
    const juce::Image::BitmapData under (target, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::readWrite);
    // The framework's arithmetic for an image drawn at an opacity: its pixels scaled by 255 (alpha + 1) / 256
    // in 256ths first, unless that reaches 254 (full).
    const uint32_t extra = (255u * ((uint32_t) juce::jmin (alpha, 255) + 1)) >> 8;
    const bool full = extra >= 0xfe;
    const auto underStride = (size_t) under.pixelStride;
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const uint8_t* from = over.getLinePointer (y);
        uint8_t* to = under.getLinePointer (y);
        if (underStride == 3)
        {
            blendRowOverRgb (from, to, (size_t) area.getWidth(), extra, full);
            continue;
        }
        for (size_t x = 0; x < (size_t) area.getWidth(); ++x)
        {
            uint32_t word = 0, lower = 0;
            std::memcpy (&word, from + 4 * x, 4);
            std::memcpy (&lower, to + x * underStride, 3);
            lower = blendWord (word, lower, extra, full);
            std::memcpy (to + x * underStride, &lower, 3);
        }
    }
    return true;
}
} // namespace pixelLoops
