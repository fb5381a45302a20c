/*
 * Keeps one 64-bit mask for each row of a mostly clear layer image, with one bit for each 8-pixel
 * stretch that holds any alpha, and uses it to blend only those stretches over an RGB frame. find
 * scans the whole layer when its size changes and otherwise only the areas being repainted, so the
 * bits elsewhere keep their earlier findings. blendInto turns each row's set bits into runs of
 * neighbouring stretches and blends each run with one call. Layers wider than 64 stretches keep
 * every bit set and are blended whole over each area.
 */
#include "LayerRuns.h"

#include "look/BitScan.h"
#include "look/PixelRows.h"

#include <cstring>

namespace
{
// Bit s of a row stands for pixels 8*s to 8*s+7, so the 64 bits of one word cap the scanned width
// at 512 pixels.
constexpr int stretch = 8;
constexpr int stretchesInARow = 64;
// Wider layers are taken as holding pixels everywhere.
constexpr int widestLayer = stretch * stretchesInARow;
// The alpha bytes of two ARGB pixels read as one word.
constexpr uint64_t alphaBits =
    (uint64_t { 0xff } << (8 * juce::PixelARGB::indexA)) | (uint64_t { 0xff } << (32 + 8 * juce::PixelARGB::indexA));

// The bits of the stretches from `first` to `last`, both included.
uint64_t stretchBits (int first, int last) noexcept
{
    // Shifting a 64-bit value by 64 is undefined, so a range that reaches the last bit takes all
    // ones instead. Example: first 2 and last 4 give 0b11111 & ~0b11 = 0b11100.
    const auto upTo = last >= stretchesInARow - 1 ? ~uint64_t { 0 } : (uint64_t { 1 } << (last + 1)) - 1;
    return upTo & ~((uint64_t { 1 } << first) - 1);
}

// Whether any of eight ARGB pixels holds some alpha.
bool anyAlpha (const juce::uint8* pixels) noexcept
{
    uint64_t words[4];
    // The 32 bytes of eight 4-byte pixels are copied into words rather than cast, and OR'd
    // together, so one mask test checks all eight alpha bytes.
    std::memcpy (words, pixels, sizeof (words));
    return ((words[0] | words[1] | words[2] | words[3]) & alphaBits) != 0;
}
} // namespace

void LayerRuns::find (const juce::Image& layer, const juce::RectangleList<int>& areas)
{
    if (! layer.isValid())
    {
        rows.clear();
        return;
    }
    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readOnly);
    jassert (pixels.pixelFormat == juce::Image::ARGB && pixels.pixelStride == 4);
    if ((int) rows.size() != pixels.height || width != pixels.width)
    {
        // On a new size every stretch starts out marked. A layer too wide to scan then blends
        // everywhere, and a narrower one is scanned whole just below.
        rows.assign ((size_t) pixels.height, ~uint64_t { 0 });
        width = pixels.width;
        if (width <= widestLayer)
            findIn (pixels, { width, pixels.height });
        return;
    }
    if (width <= widestLayer)
        for (const auto& area : areas)
            findIn (pixels, area.getIntersection ({ width, pixels.height }));
}

void LayerRuns::findIn (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const int first = area.getX() / stretch, last = (area.getRight() - 1) / stretch;
    const int whole = width / stretch; // stretches of a full 8 pixels
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* line = pixels.getLinePointer (y);
        // Bits outside the area keep what was found before; only the stretches the area touches
        // are cleared and found again.
        auto bits = rows[(size_t) y] & ~stretchBits (first, last);
        for (int s = first; s <= juce::jmin (last, whole - 1); ++s)
            if (anyAlpha (line + s * stretch * 4))
                bits |= uint64_t { 1 } << s;
        // A width that is not a multiple of 8 leaves a last part-stretch under bit `whole`, tested
        // pixel by pixel so no read runs past the row's end. Example: width 300 gives 37 whole
        // stretches, and pixels 296 to 299 fall under bit 37.
        if (last >= whole)
            for (int x = whole * stretch; x < width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (line + x * 4)->getAlpha() != 0)
                    bits |= uint64_t { 1 } << whole;
        rows[(size_t) y] = bits;
    }
}

void LayerRuns::blendInto (const juce::Image& layer, juce::Image::BitmapData& into,
                           const juce::RectangleList<int>& areas) const
{
    const juce::Image::BitmapData from (layer, juce::Image::BitmapData::readOnly);
    jassert (from.pixelFormat == juce::Image::ARGB && into.pixelFormat == juce::Image::RGB);
    // Only pixels inside the scanned rows, the layer and the target are touched.
    const auto placed = juce::Rectangle<int> (width, (int) rows.size())
                            .getIntersection ({ from.width, from.height })
                            .getIntersection ({ into.width, into.height });
    for (const auto& region : areas)
    {
        const auto area = region.getIntersection (placed);
        if (area.isEmpty())
            continue;
        const auto inArea = width > widestLayer ? ~uint64_t { 0 }
                                                : stretchBits (area.getX() / stretch, (area.getRight() - 1) / stretch);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const auto* source = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
            auto* target = reinterpret_cast<juce::PixelRGB*> (into.getLinePointer (y));
            for (auto bits = rows[(size_t) y] & inArea; bits != 0;)
            {
                // Neighbouring stretches holding pixels in one pass.
                const int first = countTrailingZeros (bits);
                const auto fromFirst = bits >> first;
                // count is the length of the run of set bits starting at first. Example: bits
                // 0b0111000 give first 3 and count 3, which is pixels 24 to 47 clipped to the
                // area. ~fromFirst is zero only when all 64 bits are set.
                const int count = ~fromFirst == 0 ? stretchesInARow - first : countTrailingZeros (~fromFirst);
                bits &= ~stretchBits (first, first + count - 1);
                // A wide layer's rows are all ones, so a single pass covers the area's whole span
                // and the loop stops after it.
                const int start = width > widestLayer ? area.getX() : juce::jmax (first * stretch, area.getX());
                const int end =
                    width > widestLayer ? area.getRight() : juce::jmin ((first + count) * stretch, area.getRight());
                // As the frame blends a layer whole: opaque pixels set, clear ones left.
                if (end > start)
                    pixelRows::blendArgbOverRgb (reinterpret_cast<juce::uint8*> (target + start), source + start,
                                                 end - start, 0x100);
                if (width > widestLayer)
                    break;
            }
        }
    }
}
