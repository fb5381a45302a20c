#include "PremultipliedOverlay.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int channelsPerPixel = 3;
constexpr juce::uint8 zeroColour[channelsPerPixel] {};

const juce::PixelARGB& pixelAt (const juce::Image::BitmapData& source, int x, int y)
{
    return *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
}
} // namespace

void PremultipliedOverlay::clear() noexcept
{
    width = height = 0;
    runs.clear();
    rowFirstRun.clear();
}

size_t PremultipliedOverlay::bytes() const noexcept
{
    return runs.capacity() * sizeof (Run) + rowFirstRun.capacity() * sizeof (size_t) + colourRow.capacity()
         + keepRow.capacity() * sizeof (std::uint16_t);
}

void PremultipliedOverlay::capture (const juce::Image& layer)
{
    clear();

    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB)
        return;

    width = layer.getWidth();
    height = layer.getHeight();
    colourRow.resize ((size_t) width * channelsPerPixel);
    keepRow.resize ((size_t) width * channelsPerPixel);
    rowFirstRun.reserve ((size_t) height + 1);

    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        rowFirstRun.push_back (runs.size());
        captureRow (source, y);
    }

    rowFirstRun.push_back (runs.size());
}

void PremultipliedOverlay::captureRow (const juce::Image::BitmapData& source, int y)
{
    for (int x = 0; x < width;)
    {
        const auto pixel = pixelAt (source, x, y);
        int end = x + 1;

        while (end < width && pixelAt (source, end, y).getNativeARGB() == pixel.getNativeARGB())
            ++end;

        if (pixel.getAlpha() != 0)
        {
            Run run;
            run.start = x;
            run.length = end - x;
            run.alpha = pixel.getAlpha();
            // Written through the destination's own pixel type, so the bytes land in its order.
            reinterpret_cast<juce::PixelRGB*> (run.colour)
                ->setARGB (255, pixel.getRed(), pixel.getGreen(), pixel.getBlue());
            runs.push_back (run);
        }

        x = end;
    }
}

bool PremultipliedOverlay::blendOver (juce::Image& destination)
{
    if (isEmpty() || ! destination.isValid() || destination.getFormat() != juce::Image::RGB
        || destination.getWidth() != width || destination.getHeight() != height)
        return false;

    juce::Image::BitmapData data (destination, juce::Image::BitmapData::readWrite);

    if (data.pixelStride != channelsPerPixel)
        return false;

    for (int y = 0; y < height; ++y)
        blendRow (y, data.getLinePointer (y));

    return true;
}

void PremultipliedOverlay::blendRow (int y, juce::uint8* line)
{
    const auto first = runs.begin() + (std::ptrdiff_t) rowFirstRun[(size_t) y];
    const auto last = runs.begin() + (std::ptrdiff_t) rowFirstRun[(size_t) y + 1];

    if (first == last)
        return;

    // The runs are spread out into one row of colours and factors, transparent gaps between them as
    // colour 0 and factor 256 (which keep their pixels whole), then the row is blended in one pass.
    const auto begin = (size_t) first->start * channelsPerPixel;
    auto cursor = begin;

    for (auto run = first; run != last; ++run)
    {
        const auto from = (size_t) run->start * channelsPerPixel;
        const auto to = from + (size_t) run->length * channelsPerPixel;
        spread (cursor, from, zeroColour, 256);
        spread (from, to, run->colour, (std::uint16_t) (256 - run->alpha));
        cursor = to;
    }

    const auto* colour = colourRow.data();
    const auto* keep = keepRow.data();

    // At most 255 x 256 before the shift: 16 bits hold every product.
    for (auto i = begin; i < cursor; ++i)
    {
        const auto blended = (std::uint16_t) (colour[i] + ((std::uint16_t) (line[i] * keep[i]) >> 8));
        line[i] = (juce::uint8) std::min<std::uint16_t> (blended, 255);
    }
}

void PremultipliedOverlay::spread (size_t from, size_t to, const juce::uint8* colour, std::uint16_t keep)
{
    std::fill (keepRow.begin() + (std::ptrdiff_t) from, keepRow.begin() + (std::ptrdiff_t) to, keep);

    if (from >= to)
        return;

    // One pixel, then copies of what is filled so far, doubling each time.
    auto* row = colourRow.data() + from;
    std::memcpy (row, colour, channelsPerPixel);

    for (size_t filled = channelsPerPixel, total = to - from; filled < total;)
    {
        const auto count = std::min (filled, total - filled);
        std::memcpy (row + filled, row, count);
        filled += count;
    }
}
