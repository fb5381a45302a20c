#include "PremultipliedOverlay.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int channelsPerPixel = 3;
// A run this long or longer is blended a chunk of pixels at a time, its colour laid out over a chunk.
constexpr size_t chunkPixels = 16;
constexpr size_t chunkBytes = chunkPixels * channelsPerPixel;

const juce::PixelARGB& pixelAt (const juce::Image::BitmapData& source, int x, int y)
{
    return *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
}

// Each byte becomes colour + byte x keep / 256, at most 255 (keep is 256 - alpha, at most 255 here: the
// product fits 16 bits, and the byte sum saturates where it wraps).
inline void blendBytes (juce::uint8* bytes, const juce::uint8* colour, std::uint16_t keep, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto kept = (juce::uint8) ((std::uint16_t) (bytes[i] * keep) >> 8);
        const auto sum = (juce::uint8) (colour[i] + kept);
        bytes[i] = sum < kept ? (juce::uint8) 255 : sum;
    }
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
    return runs.capacity() * sizeof (Run) + rowFirstRun.capacity() * sizeof (size_t);
}

void PremultipliedOverlay::capture (const juce::Image& layer)
{
    clear();

    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB)
        return;

    width = layer.getWidth();
    height = layer.getHeight();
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

void PremultipliedOverlay::blendRow (int y, juce::uint8* line) const noexcept
{
    const auto first = runs.begin() + (std::ptrdiff_t) rowFirstRun[(size_t) y];
    const auto last = runs.begin() + (std::ptrdiff_t) rowFirstRun[(size_t) y + 1];

    for (auto run = first; run != last; ++run)
        blendRun (*run, line + (size_t) run->start * channelsPerPixel);
}

void PremultipliedOverlay::blendRun (const Run& run, juce::uint8* pixels) noexcept
{
    const auto keep = (std::uint16_t) (256 - run.alpha);
    const auto length = (size_t) run.length;

    if (length < chunkPixels)
    {
        for (size_t pixel = 0; pixel < length; ++pixel)
            blendBytes (pixels + pixel * channelsPerPixel, run.colour, keep, channelsPerPixel);
        return;
    }

    // The colour over a chunk: one pixel, then copies of what is filled so far, doubling each time.
    juce::uint8 colour[chunkBytes];
    std::memcpy (colour, run.colour, channelsPerPixel);
    for (size_t filled = channelsPerPixel; filled < chunkBytes; filled *= 2)
        std::memcpy (colour + filled, colour, std::min (filled, chunkBytes - filled));

    const auto count = length * channelsPerPixel;
    size_t done = 0;
    for (; done + chunkBytes <= count; done += chunkBytes)
        blendBytes (pixels + done, colour, keep, chunkBytes);
    blendBytes (pixels + done, colour, keep, count - done);
}
