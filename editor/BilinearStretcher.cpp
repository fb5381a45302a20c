#include "BilinearStretcher.h"

#include <cmath>

bool BilinearStretcher::stretch (const juce::Image& source, juce::Image& destination)
{
    if (! source.isValid() || ! destination.isValid() || source.getFormat() != juce::Image::RGB
        || destination.getFormat() != juce::Image::RGB)
        return false;

    prepare (source.getWidth(), source.getHeight(), destination.getWidth(), destination.getHeight());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < to.height; ++y)
    {
        blendRows (from, rows[(size_t) y]);
        writeRow (to.getLinePointer (y), to.pixelStride);
    }

    return true;
}

void BilinearStretcher::prepare (int newSourceWidth, int newSourceHeight, int destinationWidth, int destinationHeight)
{
    if (newSourceWidth == sourceWidth && newSourceHeight == sourceHeight && (int) columns.size() == destinationWidth
        && (int) rows.size() == destinationHeight)
        return;

    sourceWidth = newSourceWidth;
    sourceHeight = newSourceHeight;
    makeTaps (columns, sourceWidth, destinationWidth);
    makeTaps (rows, sourceHeight, destinationHeight);
    blended.assign ((size_t) sourceWidth * 3, 0);
}

void BilinearStretcher::makeTaps (std::vector<Tap>& taps, int sourceSize, int destinationSize)
{
    taps.resize ((size_t) destinationSize);
    const auto ratio = (double) sourceSize / (double) destinationSize;

    for (int i = 0; i < destinationSize; ++i)
    {
        // The destination pixel's centre in source pixels, counted from the first source pixel's centre.
        const auto position = juce::jlimit (0.0, (double) (sourceSize - 1), ((double) i + 0.5) * ratio - 0.5);
        const auto first = (int) std::floor (position);
        taps[(size_t) i] = { first, juce::jmin (first + 1, sourceSize - 1),
                             juce::roundToInt ((position - (double) first) * 256.0) };
    }
}

// One source row blended vertically between two rows, kept as channels scaled by 256.
void BilinearStretcher::blendRows (const juce::Image::BitmapData& source, const Tap& tap)
{
    const auto* upper = source.getLinePointer (tap.first);
    const auto* lower = source.getLinePointer (tap.second);
    const auto lowerWeight = tap.weight, upperWeight = 256 - tap.weight;
    auto* out = blended.data();

    for (int x = 0; x < sourceWidth; ++x, upper += source.pixelStride, lower += source.pixelStride, out += 3)
    {
        const auto& a = *reinterpret_cast<const juce::PixelRGB*> (upper);
        const auto& b = *reinterpret_cast<const juce::PixelRGB*> (lower);
        out[0] = a.getRed() * upperWeight + b.getRed() * lowerWeight;
        out[1] = a.getGreen() * upperWeight + b.getGreen() * lowerWeight;
        out[2] = a.getBlue() * upperWeight + b.getBlue() * lowerWeight;
    }
}

// The blended row interpolated horizontally into one destination row.
void BilinearStretcher::writeRow (juce::uint8* line, int pixelStride) const
{
    const auto* row = blended.data();

    for (const auto& tap : columns)
    {
        const auto* a = row + tap.first * 3;
        const auto* b = row + tap.second * 3;
        const auto secondWeight = tap.weight, firstWeight = 256 - tap.weight;
        // Both weights are out of 256: the sum is the channel times 65536; +32768 rounds it.
        const auto channel = [&] (int c) { return (juce::uint8) ((a[c] * firstWeight + b[c] * secondWeight + 32768) >> 16); };
        reinterpret_cast<juce::PixelRGB*> (line)->setARGB (255, channel (0), channel (1), channel (2));
        line += pixelStride;
    }
}
