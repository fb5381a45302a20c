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

// A target byte between the same byte of two stretched source rows (in 256ths), as the framework's
// (up * upper + down * lower + 0x8000) >> 16, exactly, in 16-bit lanes only: split in their high and low
// bytes, up * high + down * high' and the same for the low bytes each stay within 65280, and
// (highs + 128 + (lows >> 8)) >> 8 is the whole sum rounded.
inline uint8_t blendDownByte (uint16_t upper, uint16_t lower, uint16_t down)
{
    const auto up = (uint16_t) (256 - down);
    const auto high = (uint16_t) (up * (upper >> 8) + down * (lower >> 8));
    const auto low = (uint16_t) (up * (upper & 0xffu) + down * (lower & 0xffu));
    return (uint8_t) ((uint16_t) (high + 128 + (low >> 8)) >> 8);
}

// A target row's bytes, in a plain loop the compiler vectorises.
void blendDown (const uint16_t* upper, const uint16_t* lower, size_t count, uint16_t down, uint8_t* into)
{
    for (size_t i = 0; i < count; ++i)
        into[i] = blendDownByte (upper[i], lower[i], down);
}

// Two target rows between the same source rows, which shares the loads.
void blendDownTwo (const uint16_t* upper, const uint16_t* lower, size_t count, uint16_t down, uint8_t* into,
                   uint16_t nextDown, uint8_t* nextInto)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Both worked out before either is stored, as a store of bytes could change the rows for all the
        // compiler knows.
        const auto blended = blendDownByte (upper[i], lower[i], down);
        const auto nextBlended = blendDownByte (upper[i], lower[i], nextDown);
        into[i] = blended;
        nextInto[i] = nextBlended;
    }
}

// A premultiplied colour byte over what lies under it, as the framework blends: what lies under keeps
// keep / 256 of itself, then the sum is held at 255. The kept part is the high half of a 16-bit product,
// which SSE2 has, and min (colour, 255 - kept) + kept holds the sum without leaving bytes.
inline uint8_t blendByte (uint8_t under, uint8_t colour, uint16_t keep)
{
    const auto kept = (uint8_t) (((uint32_t) (uint16_t) (under << 8) * keep) >> 16);
    return (uint8_t) (std::min (colour, (uint8_t) (255 - kept)) + kept);
}

// Premultiplied ARGB pixels over others, a fixed number at a time, as the framework blends them: what lies
// under keeps (256 - alpha) / 256 of itself, then each channel is held at 255. Clear and opaque pixels
// come out of the same arithmetic unchanged and copied, so there is no branch and the fixed-size loops
// become a few vector steps. The pixels go through local copies, which the compiler knows alias nothing.
constexpr size_t argbChunk = 8;

struct ArgbChunk
{
    uint8_t bytes[4 * argbChunk];
};

inline ArgbChunk blendArgbChunk (const uint8_t* from, const uint8_t* to)
{
    ArgbChunk over, under, alphas;
    std::memcpy (over.bytes, from, sizeof (over.bytes));
    std::memcpy (under.bytes, to, sizeof (under.bytes));
    // Each pixel's alpha into all four of its bytes (the alpha is a pixel word's top byte, whatever the
    // byte order), so the blend below is a plain loop over bytes.
    for (size_t x = 0; x < argbChunk; ++x)
    {
        uint32_t word = 0;
        std::memcpy (&word, over.bytes + 4 * x, 4);
        uint32_t spread = word & 0xff000000u;
        spread |= spread >> 8;
        spread |= spread >> 16;
        std::memcpy (alphas.bytes + 4 * x, &spread, 4);
    }
    for (size_t i = 0; i < sizeof (under.bytes); ++i)
        under.bytes[i] = blendByte (under.bytes[i], over.bytes[i], (uint16_t) (256 - alphas.bytes[i]));
    return under;
}

void blendArgbRow (const uint8_t* from, uint8_t* to, size_t count)
{
    if (count < argbChunk)
    {
        // Padded with clear pixels, which change nothing.
        uint8_t over[4 * argbChunk] {}, under[4 * argbChunk] {};
        std::memcpy (over, from, 4 * count);
        std::memcpy (under, to, 4 * count);
        const auto blended = blendArgbChunk (over, under);
        std::memcpy (to, blended.bytes, 4 * count);
        return;
    }
    // The last chunk ends at the row's end and may overlap the one before: it is blended first, from the
    // pixels as they were, and stored last, so the overlap gets the same result twice.
    const size_t lastAt = 4 * (count - argbChunk);
    const auto last = blendArgbChunk (from + lastAt, to + lastAt);
    for (size_t x = 0; x < count - argbChunk; x += argbChunk)
    {
        const auto blended = blendArgbChunk (from + 4 * x, to + 4 * x);
        std::memcpy (to + 4 * x, blended.bytes, sizeof (blended.bytes));
    }
    std::memcpy (to + lastAt, last.bytes, sizeof (last.bytes));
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
// sixteen pixels at a time: clear ones are skipped and opaque ones copied; the rest are widened to words,
// blended and narrowed back. Every pixel but a chunk's last is read and written as four bytes, one move
// instead of three: the fourth is its neighbour's, masked off on reading and written over by the
// neighbour's own store.
void blendRowOverRgb (const uint8_t* from, uint8_t* to, size_t count, uint32_t extra, bool full)
{
    static_assert ((int) juce::PixelARGB::indexA == 3 && (int) juce::PixelARGB::indexB == (int) juce::PixelRGB::indexB
                   && (int) juce::PixelARGB::indexG == (int) juce::PixelRGB::indexG
                   && (int) juce::PixelARGB::indexR == (int) juce::PixelRGB::indexR);
    constexpr size_t chunk = 16;
    uint32_t over[chunk], under[chunk];
    for (size_t start = 0; start < count; start += chunk)
    {
        const size_t n = std::min (chunk, count - start);
        if (n == chunk)
            std::memcpy (over, from + 4 * start, sizeof (over));
        else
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
        const size_t last = n - 1;
        if (! full || all != 0xffu)
        {
            for (size_t i = 0; i < last; ++i)
            {
                std::memcpy (under + i, lower + 3 * i, 4);
                under[i] &= 0x00ffffffu;
            }
            under[last] = (uint32_t) lower[3 * last] | ((uint32_t) lower[3 * last + 1] << 8)
                        | ((uint32_t) lower[3 * last + 2] << 16);
            for (size_t i = 0; i < n; ++i)
                over[i] = blendWord (over[i], under[i], extra, full);
        }
        for (size_t i = 0; i < last; ++i)
            std::memcpy (lower + 3 * i, over + i, 4);
        std::memcpy (lower + 3 * last, over + last, 3);
    }
}
// A kept layer's run of one colour over RGB pixels, sixteen at a time (three vectors of bytes), against
// the colour repeated over as many pixels; the last sixteen end at the run's end, as in blendArgbRow.
constexpr size_t rgbBlock = 16;

struct RgbBlock
{
    uint8_t bytes[3 * rgbBlock];
};

inline RgbBlock blendRgbBlock (const uint8_t* to, const RgbBlock& colour, uint16_t keep)
{
    RgbBlock under;
    std::memcpy (under.bytes, to, sizeof (under.bytes));
    for (size_t i = 0; i < sizeof (under.bytes); ++i)
        under.bytes[i] = blendByte (under.bytes[i], colour.bytes[i], keep);
    return under;
}

void blendSolidRun (uint8_t* to, size_t count, const uint8_t* colour, uint16_t keep)
{
    RgbBlock repeated;
    for (size_t i = 0; i < sizeof (repeated.bytes); ++i)
        repeated.bytes[i] = colour[i % 3];
    if (count < rgbBlock)
    {
        RgbBlock under {};
        std::memcpy (under.bytes, to, 3 * count);
        const auto blended = blendRgbBlock (under.bytes, repeated, keep);
        std::memcpy (to, blended.bytes, 3 * count);
        return;
    }
    const size_t lastAt = 3 * (count - rgbBlock);
    const auto last = blendRgbBlock (to + lastAt, repeated, keep);
    for (size_t x = 0; x < count - rgbBlock; x += rgbBlock)
    {
        const auto blended = blendRgbBlock (to + 3 * x, repeated, keep);
        std::memcpy (to + 3 * x, blended.bytes, sizeof (blended.bytes));
    }
    std::memcpy (to + lastAt, last.bytes, sizeof (last.bytes));
}

// A kept layer's run of several colours: a plain loop over the target's bytes.
void blendMixedRun (uint8_t* to, const uint8_t* colours, const uint8_t* alphas, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        to[i] = blendByte (to[i], colours[i], (uint16_t) (256 - alphas[i]));
}

// A row's identical pixels from this many on are kept as one colour; pixels of several colours this many
// clear pixels apart are kept in one run.
constexpr int solidRun = 8, mixedGap = 3;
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
    const auto sourceWidth = (size_t) source.width, width = (size_t) target.width, count = width * 3;

    // Across first, only for the source rows some target row uses (a quarter as many as there are target
    // rows). A source pixel's three channels go in the 16-bit lanes of one 64-bit word, so a target pixel
    // is two multiplies and an add: a lane's sum stays within 65280, with no carry into the next. The
    // word is stored whole; its spare lane is overwritten by the next pixel's (the row has one lane over).
    const auto stretchRow = [&] (int sourceRow, std::vector<uint16_t>& into) {
        lanes.resize (sourceWidth);
        into.resize (count + 1);
        // Raw pointers, so the stores are seen not to move the vectors' own.
        uint64_t* const pixels = lanes.data();
        const uint8_t* const line = source.getLinePointer (sourceRow);
        for (size_t x = 0; x < sourceWidth; ++x)
        {
            const uint16_t channels[4] { line[x * sourceStride], line[x * sourceStride + 1], line[x * sourceStride + 2],
                                         0 };
            std::memcpy (pixels + x, channels, sizeof (channels));
        }
        const Sample* const samples = columns.data();
        uint16_t* const stretchedRow = into.data();
        for (size_t x = 0; x < width; ++x)
        {
            const auto& column = samples[x];
            const uint64_t sum = pixels[column.low] * (256 - column.weight) + pixels[column.high] * column.weight;
            std::memcpy (stretchedRow + x * 3, &sum, sizeof (sum));
        }
    };

    // Then down (see blendDownByte), into the rows themselves when their pixels are three bytes, two rows
    // at once when they blend the same source rows.
    int stretched[2] { -1, -1 };
    const auto held = [&] (int sourceRow, int avoid) -> const uint16_t* {
        for (const int side : { 0, 1 })
            if (stretched[side] == sourceRow)
                return across[side].data();
        const int side = stretched[0] == avoid ? 1 : 0;
        stretchRow (sourceRow, across[side]);
        stretched[side] = sourceRow;
        return across[side].data();
    };
    out.resize (targetStride == 3 ? 0 : count);
    for (int y = 0; y < target.height;)
    {
        const auto& row = rows[(size_t) y];
        const uint16_t* const upper = held (row.low, -1);
        const uint16_t* const lower = held (row.high, row.low);
        if (targetStride == 3)
        {
            const auto* const next = y + 1 < target.height ? &rows[(size_t) y + 1] : nullptr;
            if (next != nullptr && next->low == row.low && next->high == row.high)
            {
                blendDownTwo (upper, lower, count, (uint16_t) row.weight, target.getLinePointer (y),
                              (uint16_t) next->weight, target.getLinePointer (y + 1));
                y += 2;
            }
            else
            {
                blendDown (upper, lower, count, (uint16_t) row.weight, target.getLinePointer (y));
                ++y;
            }
            continue;
        }
        blendDown (upper, lower, count, (uint16_t) row.weight, out.data());
        uint8_t* const line = target.getLinePointer (y);
        for (size_t x = 0; x < width; ++x)
            std::copy_n (out.data() + x * 3, 3, line + x * targetStride);
        ++y;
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

bool KeptLayer::take (const juce::Image& layer)
{
    runs.clear();
    rowStarts.clear();
    colours.clear();
    alphas.clear();
    width = height = 0;
    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB)
        return false;

    // The colour bytes go over the RGB target's as they are, which needs the same channel order in both.
    static_assert ((int) juce::PixelARGB::indexR == (int) juce::PixelRGB::indexR
                   && (int) juce::PixelARGB::indexG == (int) juce::PixelRGB::indexG
                   && (int) juce::PixelARGB::indexB == (int) juce::PixelRGB::indexB);
    const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readOnly);
    width = data.width;
    height = data.height;
    const auto stride = (size_t) data.pixelStride;
    constexpr int longestRun = 0xffff;
    for (int y = 0; y < height; ++y)
    {
        rowStarts.push_back ((uint32_t) runs.size());
        const uint8_t* const line = data.getLinePointer (y);
        const auto pixel = [&] (int x) {
            uint32_t word = 0;
            std::memcpy (&word, line + (size_t) x * stride, 4);
            return word;
        };
        const auto alphaAt = [&] (int x) { return line[(size_t) x * stride + juce::PixelARGB::indexA]; };
        for (int x = 0; x < width;)
        {
            if (alphaAt (x) == 0) // clear: what lies under stays as it is
            {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < width && end - x < longestRun && pixel (end) == pixel (x))
                ++end;
            const uint8_t* const bytes = line + (size_t) x * stride;
            if (end - x >= solidRun)
            {
                runs.push_back ({ (uint32_t) x,
                                  (uint16_t) (end - x),
                                  (uint8_t) (256 - alphaAt (x)),
                                  { bytes[0], bytes[1], bytes[2] } });
                x = end;
                continue;
            }
            // Pixels of several colours join the run of several colours just before them, across a gap of
            // a few clear pixels, which costs less than another run.
            const bool joins = runs.size() > rowStarts.back() && runs.back().keep == 0
                            && (int) (runs.back().x + runs.back().count) + mixedGap >= x
                            && end - (int) runs.back().x <= longestRun;
            const int from = joins ? (int) (runs.back().x + runs.back().count) : x;
            if (! joins)
                runs.push_back ({ (uint32_t) x, 0, 0, {} });
            for (int i = from; i < end; ++i)
                for (size_t channel = 0; channel < 3; ++channel)
                {
                    colours.push_back (line[(size_t) i * stride + channel]);
                    alphas.push_back (alphaAt (i));
                }
            runs.back().count = (uint16_t) (end - (int) runs.back().x);
            x = end;
        }
    }
    rowStarts.push_back ((uint32_t) runs.size());
    // Taken once per redraw of the layer, kept for many blends: no room to spare.
    runs.shrink_to_fit();
    colours.shrink_to_fit();
    alphas.shrink_to_fit();
    return true;
}

bool KeptLayer::blendOver (juce::Image& target) const
{
    if (width == 0 || ! target.isValid() || target.getFormat() != juce::Image::RGB || target.getWidth() != width
        || target.getHeight() != height)
        return false;

    const juce::Image::BitmapData under (target, juce::Image::BitmapData::readWrite);
    const auto stride = (size_t) under.pixelStride;
    size_t at = 0; // the next run of several colours' first byte
    for (int y = 0; y < height; ++y)
    {
        uint8_t* const line = under.getLinePointer (y);
        for (auto r = rowStarts[(size_t) y]; r < rowStarts[(size_t) y + 1]; ++r)
        {
            const auto& run = runs[r];
            uint8_t* const to = line + run.x * stride;
            if (stride == 3)
            {
                if (run.keep != 0)
                    blendSolidRun (to, run.count, run.colour, run.keep);
                else
                    blendMixedRun (to, colours.data() + at, alphas.data() + at, 3 * (size_t) run.count);
            }
            else
            {
                for (size_t i = 0; i < run.count; ++i) // pixels of another size, should an image have them
                    for (size_t channel = 0; channel < 3; ++channel)
                    {
                        uint8_t& byte = to[i * stride + channel];
                        const auto byteAt = at + 3 * i + channel;
                        byte = run.keep != 0 ? blendByte (byte, run.colour[channel], run.keep)
                                             : blendByte (byte, colours[byteAt], (uint16_t) (256 - alphas[byteAt]));
                    }
            }
            if (run.keep == 0)
                at += 3 * (size_t) run.count;
        }
    }
    return true;
}

size_t KeptLayer::bytes() const noexcept
{
    return runs.capacity() * sizeof (Run) + rowStarts.capacity() * sizeof (uint32_t) + colours.capacity()
         + alphas.capacity();
}

bool copyArea (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    return copyPixels (from, area, to, area.getPosition());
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
        blendArgbRow (over.getLinePointer (y), under.getLinePointer (y), (size_t) area.getWidth());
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
        // Rows of a small image (a bubble, a mark) go pixel by pixel: a chunk's set-up would cost more.
        if (underStride == 3 && area.getWidth() >= 32)
        {
            blendRowOverRgb (from, to, (size_t) area.getWidth(), extra, full);
            continue;
        }
        for (size_t x = 0; x < (size_t) area.getWidth(); ++x)
        {
            uint32_t word = 0, lower = 0;
            std::memcpy (&word, from + 4 * x, 4);
            if ((word >> 24) == 0)
                continue;
            std::memcpy (&lower, to + x * underStride, 3);
            lower = blendWord (word, lower, extra, full);
            std::memcpy (to + x * underStride, &lower, 3);
        }
    }
    return true;
}

namespace
{
// Colour bytes and their alphas over the target's, all scaled by extra / 256 first (256: as they are), a
// fixed number at a time through a copy of the target's, so that each is a loop the compiler makes a few
// vector steps of.
constexpr size_t byteBlock = 16;

constexpr size_t wholeBlocks (size_t bytes)
{
    return (bytes + byteBlock - 1) / byteBlock * byteBlock;
}

inline void blendByteBlock (uint8_t* to, const uint8_t* colours, const uint8_t* alphas, size_t n, uint32_t extra)
{
    uint8_t under[byteBlock] {};
    std::memcpy (under, to, n);
    for (size_t k = 0; k < byteBlock; ++k)
        under[k] =
            blendByte (under[k], (uint8_t) ((colours[k] * extra) >> 8), (uint16_t) (256 - ((alphas[k] * extra) >> 8)));
    std::memcpy (to, under, n);
}

// `count` bytes, the colours and alphas read up to a block past them. Where whole blocks fit in the target
// (`room` bytes) and the colours past `count` are clear, as a row of a sprite kept padded is past its end,
// whole blocks go in: the bytes past are blended with nothing and come out as they were.
void blendBytes (uint8_t* to, const uint8_t* colours, const uint8_t* alphas, size_t count, size_t room, bool clearPast,
                 uint32_t extra)
{
    const size_t whole = wholeBlocks (count);
    if (clearPast && whole <= room)
    {
        for (size_t i = 0; i < whole; i += byteBlock)
            blendByteBlock (to + i, colours + i, alphas + i, byteBlock, extra);
        return;
    }
    for (size_t i = 0; i < count; i += byteBlock)
        blendByteBlock (to + i, colours + i, alphas + i, std::min (byteBlock, count - i), extra);
}
} // namespace

bool KeptImage::take (const juce::Image& image)
{
    spans.clear();
    colours.clear();
    alphas.clear();
    width = height = 0;
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return false;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto stride = (size_t) data.pixelStride;
    for (int y = 0; y < data.height; ++y)
    {
        const uint8_t* const line = data.getLinePointer (y);
        const auto alphaAt = [&] (int x) { return line[(size_t) x * stride + juce::PixelARGB::indexA]; };
        int left = 0, right = data.width;
        while (left < right && alphaAt (left) == 0)
            ++left;
        while (right > left && alphaAt (right - 1) == 0)
            --right;
        spans.push_back ({ left, right - left, colours.size() });
        for (int x = left; x < right; ++x)
            for (size_t channel = 0; channel < 3; ++channel)
            {
                colours.push_back (line[(size_t) x * stride + channel]);
                alphas.push_back (alphaAt (x));
            }
        // Each row clear to a whole number of blocks, so that it is laid in whole ones.
        const auto padded = wholeBlocks (colours.size());
        colours.resize (padded);
        alphas.resize (padded);
    }
    // Room for the last block's reading past the end of a row cut short by a clip.
    colours.resize (colours.size() + byteBlock);
    alphas.resize (alphas.size() + byteBlock);
    colours.shrink_to_fit();
    alphas.shrink_to_fit();
    spans.shrink_to_fit();
    width = data.width;
    height = data.height;
    return true;
}

bool KeptImage::blendOver (juce::Image& target, juce::Point<int> at, juce::Rectangle<int> clip, int alpha) const
{
    if (width == 0 || ! target.isValid() || target.getFormat() != juce::Image::RGB)
        return false;
    const juce::Image::BitmapData under (target, juce::Image::BitmapData::readWrite);
    if (under.pixelStride != 3)
        return false;
    const auto area =
        (juce::Rectangle<int> (width, height) + at).getIntersection (clip).getIntersection (target.getBounds());
    if (area.isEmpty() || alpha <= 0)
        return true;

    // The framework's scaling at an opacity, as in blendArgbOverRgb; at full opacity the bytes as they are.
    const uint32_t extra = (255u * ((uint32_t) juce::jmin (alpha, 255) + 1)) >> 8;
    const uint32_t scale = extra >= 0xfe ? 256u : extra;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto& span = spans[(size_t) (y - at.y)];
        const int left = juce::jmax (span.x, area.getX() - at.x),
                  right = juce::jmin (span.x + span.count, area.getRight() - at.x);
        if (left >= right)
            continue;
        const auto skip = span.at + 3 * (size_t) (left - span.x);
        // Past the row's end its colours are clear to the next whole block; cut short by the clip, they are not.
        const auto rowEnd = wholeBlocks (span.at + 3 * (size_t) span.count);
        const auto count = 3 * (size_t) (right - left);
        const bool clearPast = right == span.x + span.count && skip + wholeBlocks (count) <= rowEnd;
        blendBytes (under.getLinePointer (y) + 3 * (size_t) (left + at.x), colours.data() + skip, alphas.data() + skip,
                    count, 3 * (size_t) (under.width - left - at.x), clearPast, scale);
    }
    return true;
}

size_t KeptImage::bytes() const noexcept
{
    return spans.capacity() * sizeof (Span) + colours.capacity() + alphas.capacity();
}
} // namespace pixelLoops
