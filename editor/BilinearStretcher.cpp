#include "BilinearStretcher.h"

#include "look/WideVectors.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int channelsPerPixel = 3;

// Four times wider, destination pixel 4j + 2 + k lies between source pixels j and j + 1 with the second
// weighted 32 (2k + 1): the first two and last two pixels copy the end pixels.
constexpr int fourfoldLead = 2;
constexpr int fourfoldWeights[4] = { 32, 96, 160, 224 };

// Weights are out of 256 and sum to 256, so channel x weight sums stay within 255 x 256 + 128: every
// step fits 16 bits, which is what lets the loops run on eight channels at once.
juce::uint8 weighted (unsigned first, unsigned firstWeight, unsigned second, unsigned secondWeight) noexcept
{
    return (juce::uint8) ((std::uint16_t) (first * firstWeight + second * secondWeight + 128u) >> 8);
}

bool isPackedRgb (const juce::Image& image)
{
    if (! image.isValid() || image.getFormat() != juce::Image::RGB)
        return false;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return data.pixelStride == channelsPerPixel;
}

// Four destination rows between the same two source rows, each source byte read once for all four: as
// blendDown takes it, (256 u + (l - u) w + 128) / 256, a sum within 0..65408 whose low 16 bits, all
// that 16-bit lanes keep, are the whole of it. The rows never overlap (restrict lets the loop vectorise).
MARIVEL_WIDE_VECTORS void blendDownFourRows (const juce::uint8* upper, const juce::uint8* lower, int first, int second,
                                             int third, int fourth, juce::uint8* __restrict firstOut,
                                             juce::uint8* __restrict secondOut, juce::uint8* __restrict thirdOut,
                                             juce::uint8* __restrict fourthOut, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const int base = (upper[i] << 8) + 128, difference = lower[i] - upper[i];
        firstOut[i] = (juce::uint8) ((std::uint16_t) (base + difference * first) >> 8);
        secondOut[i] = (juce::uint8) ((std::uint16_t) (base + difference * second) >> 8);
        thirdOut[i] = (juce::uint8) ((std::uint16_t) (base + difference * third) >> 8);
        fourthOut[i] = (juce::uint8) ((std::uint16_t) (base + difference * fourth) >> 8);
    }
}

// Each channel of a row with the same channel of the next pixel, at the four weights of a fourfold stretch
// across, in one byte loop. With weight 32 m the blend (256 a + 32 m (b - a) + 128) / 256 is
// a + (m (b - a) + 4) / 8 rounded down: small enough for 16-bit lanes.
MARIVEL_WIDE_VECTORS void blendAcrossAtFourWeights (const juce::uint8* sourceLine, juce::uint8* __restrict first,
                                                    juce::uint8* __restrict second, juce::uint8* __restrict third,
                                                    juce::uint8* __restrict fourth, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        const int a = sourceLine[i], difference = sourceLine[i + channelsPerPixel] - a;
        first[i] = (juce::uint8) (a + ((difference + 4) >> 3));
        second[i] = (juce::uint8) (a + ((3 * difference + 4) >> 3));
        third[i] = (juce::uint8) (a + ((5 * difference + 4) >> 3));
        fourth[i] = (juce::uint8) (a + ((7 * difference + 4) >> 3));
    }
}
} // namespace

bool BilinearStretcher::stretch (const juce::Image& source, juce::Image& destination)
{
    if (! isPackedRgb (source) || ! isPackedRgb (destination))
        return false;

    prepare (source.getWidth(), source.getHeight(), destination.getWidth(), destination.getHeight());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = to.width * channelsPerPixel;

    for (int y = 0; y < to.height;)
    {
        // The destination rows between the same two source rows follow one another: four of them are
        // blended down together.
        const auto& tap = rows[(size_t) y];
        int end = y + 1;
        while (end < to.height && end - y < 4 && rows[(size_t) end].first == tap.first
               && rows[(size_t) end].second == tap.second)
            ++end;

        const auto& upper = stretchedRow (from, tap.first);
        const auto& lower = stretchedRow (from, tap.second);

        if (end - y == 4)
            blendDownFourRows (upper.channels.data(), lower.channels.data(), rows[(size_t) y].weight,
                               rows[(size_t) y + 1].weight, rows[(size_t) y + 2].weight, rows[(size_t) y + 3].weight,
                               to.getLinePointer (y), to.getLinePointer (y + 1), to.getLinePointer (y + 2),
                               to.getLinePointer (y + 3), rowBytes);
        else
            for (int row = y; row < end; ++row)
                blendDown (upper.channels.data(), lower.channels.data(), rows[(size_t) row].weight,
                           to.getLinePointer (row), rowBytes);

        y = end;
    }

    return true;
}

void BilinearStretcher::prepare (int newSourceWidth, int newSourceHeight, int destinationWidth, int destinationHeight)
{
    // The kept rows were made for the last source's pixels: they never carry over to a new stretch.
    kept[0].sourceRow = kept[1].sourceRow = -1;

    if (newSourceWidth == sourceWidth && newSourceHeight == sourceHeight && (int) columns.size() == destinationWidth
        && (int) rows.size() == destinationHeight)
        return;

    sourceWidth = newSourceWidth;
    sourceHeight = newSourceHeight;
    makeTaps (columns, sourceWidth, destinationWidth);
    makeTaps (rows, sourceHeight, destinationHeight);

    for (auto& row : kept)
        row.channels.assign ((size_t) destinationWidth * channelsPerPixel, 0);

    fourfold = hasFourfoldColumns();
    for (auto& phase : phases)
        phase.assign (fourfold ? (size_t) (sourceWidth - 1) * channelsPerPixel + 1 : 0, 0);
}

bool BilinearStretcher::hasFourfoldColumns() const noexcept
{
    const auto width = (int) columns.size();
    if (sourceWidth < 2 || width != 4 * sourceWidth)
        return false;

    for (int i = 0; i < width; ++i)
    {
        const auto& tap = columns[(size_t) i];

        if (i < fourfoldLead || i >= width - fourfoldLead)
        {
            // A copy of the end pixel, however the clamped tap names it.
            const auto end = i < fourfoldLead ? 0 : sourceWidth - 1;
            if (tap.first != end || (tap.second != end && tap.weight != 0))
                return false;
            continue;
        }

        const auto pair = (i - fourfoldLead) / 4;
        if (tap.first != pair || tap.second != pair + 1 || tap.weight != fourfoldWeights[(i - fourfoldLead) % 4])
            return false;
    }

    return true;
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

// Rows are asked for in rising order, so two slots hold every row a destination row needs; a row is
// stretched across once, however many destination rows use it.
const BilinearStretcher::StretchedRow& BilinearStretcher::stretchedRow (const juce::Image::BitmapData& source, int row)
{
    for (const auto& slot : kept)
        if (slot.sourceRow == row)
            return slot;

    // Replace the slot holding the lower (older) row.
    auto& slot = kept[0].sourceRow < kept[1].sourceRow ? kept[0] : kept[1];
    stretchAcross (source.getLinePointer (row), slot.channels.data());
    slot.sourceRow = row;
    return slot;
}

void BilinearStretcher::stretchAcross (const juce::uint8* sourceLine, juce::uint8* out)
{
    if (fourfold)
        return stretchAcrossFourfold (sourceLine, out);

    for (const auto& tap : columns)
    {
        const auto* a = sourceLine + tap.first * channelsPerPixel;
        const auto* b = sourceLine + tap.second * channelsPerPixel;
        const auto secondWeight = (unsigned) tap.weight, firstWeight = 256u - secondWeight;

        for (int c = 0; c < channelsPerPixel; ++c)
            *out++ = weighted (a[c], firstWeight, b[c], secondWeight);
    }
}

void BilinearStretcher::stretchAcrossFourfold (const juce::uint8* sourceLine, juce::uint8* out)
{
    const auto count = (size_t) (sourceWidth - 1) * channelsPerPixel;
    blendAcrossAtFourWeights (sourceLine, phases[0].data(), phases[1].data(), phases[2].data(), phases[3].data(),
                              count);

    const auto copyPixel = [] (juce::uint8* to, const juce::uint8* from) { std::memcpy (to, from, channelsPerPixel); };
    const auto* last = sourceLine + count;
    const auto lastPixel = 4 * sourceWidth - 1;
    copyPixel (out, sourceLine);
    copyPixel (out + channelsPerPixel, sourceLine);

    // Four bytes copied for each pixel's three: the extra byte is overwritten by the next pixel, and the
    // last one's lands on the pixel after the last pair, copied below.
    const juce::uint8* phase[4] { phases[0].data(), phases[1].data(), phases[2].data(), phases[3].data() };
    auto* pair = out + fourfoldLead * channelsPerPixel;
    for (size_t i = 0; i < count; i += channelsPerPixel, pair += 4 * channelsPerPixel)
        for (int k = 0; k < 4; ++k)
            std::memcpy (pair + k * channelsPerPixel, phase[k] + i, 4);

    copyPixel (out + (lastPixel - 1) * channelsPerPixel, last);
    copyPixel (out + lastPixel * channelsPerPixel, last);
}

void BilinearStretcher::blendDown (const juce::uint8* upper, const juce::uint8* lower, int lowerWeight,
                                   juce::uint8* out, int count) noexcept
{
    const auto lowerFactor = (unsigned) lowerWeight, upperFactor = 256u - lowerFactor;

    for (int i = 0; i < count; ++i)
        out[i] = weighted (upper[i], upperFactor, lower[i], lowerFactor);
}
