/*
 * Run-length encodes an ARGB layer row by row and later blends those runs over an RGB image of the
 * same size. capture records, for each row, the index of its first run plus one final entry, so
 * row y's runs lie between rowFirstRun[y] and rowFirstRun[y + 1]. blendOver returns false and
 * writes nothing unless the overlay is non-empty and the destination matches that size.
 */
#include "PremultipliedOverlay.h"

#include "look/RgbSpanBlend.h"

namespace
{
constexpr int channelsPerPixel = 3;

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
    // Counts capacity rather than size, so memory kept after clear() still counts.
    return runs.capacity() * sizeof (Run) + rowFirstRun.capacity() * sizeof (size_t);
}

void PremultipliedOverlay::capture (const juce::Image& layer)
{
    clear();

    // An invalid or non-ARGB layer leaves the overlay empty from the clear above.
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

    // This closing entry lets blendRow read y + 1 for the last row too.
    rowFirstRun.push_back (runs.size());
}

void PremultipliedOverlay::captureRow (const juce::Image::BitmapData& source, int y)
{
    for (int x = 0; x < width;)
    {
        const auto pixel = pixelAt (source, x, y);
        int end = x + 1;

        // A run extends while the whole native value matches: pixels A A B give a run of 2 at x,
        // then x jumps to B.
        while (end < width && pixelAt (source, end, y).getNativeARGB() == pixel.getNativeARGB())
            ++end;

        // Fully transparent runs are dropped, so a row may hold no runs.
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

    // Runs are addressed at three bytes a pixel, so any other stride is refused.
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
        rgbSpan::blend (line + (size_t) run->start * channelsPerPixel, (size_t) run->length, run->colour, run->alpha);
}
