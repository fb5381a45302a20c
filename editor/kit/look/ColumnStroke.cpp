#include "look/ColumnStroke.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
using Chain = std::vector<juce::Point<float>>;

float heightBetween (juce::Point<float> a, juce::Point<float> b, float x) noexcept
{
    const float across = b.x - a.x;
    return across > 0.0f ? a.y + (x - a.x) * (b.y - a.y) / across : a.y;
}

// The height of a boundary at x, for an x within its ends. Only the columns the ends cut through ask,
// so the segment is looked for from the nearer end.
float heightOn (const Chain& chain, float x) noexcept
{
    size_t next = 1;
    if (x - chain.front().x <= chain.back().x - x)
        while (next + 1 < chain.size() && chain[next].x <= x)
            ++next;
    else
        for (next = chain.size() - 1; next > 1 && chain[next - 1].x > x;)
            --next;
    return heightBetween (chain[next - 1], chain[next], x);
}

// Gives `store` a boundary's height at the centres of `count` columns from `first` on, segment by segment
// (the columns' centres lie within its ends).
template <typename Store>
void heightsAtCentres (const Chain& chain, int first, size_t count, Store&& store) noexcept
{
    size_t k = 0;
    for (size_t i = 0; i + 1 < chain.size() && k < count; ++i)
    {
        const auto a = chain[i], b = chain[i + 1];
        const bool last = i + 2 == chain.size();
        const float across = b.x - a.x, slope = across > 0.0f ? (b.y - a.y) / across : 0.0f;
        for (float x = (float) first + (float) k + 0.5f; k < count && (last || x < b.x); ++k, x += 1.0f)
            store (k, a.y + (x - a.x) * slope);
    }
}

// Whole numbers below and above, for values well within an int (the library's floor and ceil may be calls
// of their own).
int floorInt (float v) noexcept
{
    const int i = (int) v;
    return i - (v < (float) i ? 1 : 0);
}

int ceilInt (float v) noexcept
{
    const int i = (int) v;
    return i + (v > (float) i ? 1 : 0);
}

// A float as a whole number within [low, high].
int clampedInt (float value, int low, int high) noexcept
{
    return (int) juce::jlimit ((float) low, (float) high, value);
}

// The share of pixel row y between top and bottom.
float coveredShare (float top, float bottom, int y) noexcept
{
    return std::max (0.0f, std::min (bottom, (float) (y + 1)) - std::max (top, (float) y));
}

// Coverage as a level the framework's fills use: 256ths of a pixel, full from 255 on.
int levelOf (float coverage) noexcept
{
    return std::min (255, (int) (coverage * 256.0f));
}
} // namespace

void ColumnStroke::set (const juce::Point<float>* points, int count, float thickness, juce::Rectangle<int> within)
{
    upper.clear();
    lower.clear();
    endColumns.clear();
    bounds = {};
    firstWhole = 0;
    wholeColumns = 0;
    if (count < 2 || ! std::isfinite (thickness) || thickness <= 0.0f || within.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (points[i].x + points[i].y))
            return;

    // The sides as CoverageRaster::addMitredStroke offsets them: along the mean of the segments' normals
    // at each point, longer as the line turns.
    const float half = 0.5f * thickness;
    const auto normalOf = [&] (int segment) {
        const auto d = points[segment + 1] - points[segment];
        const float length = std::sqrt (d.x * d.x + d.y * d.y);
        return length > 0.0f ? juce::Point<float> (d.y / length, -d.x / length) : juce::Point<float>();
    };
    auto previous = normalOf (0);
    for (int i = 0; i < count; ++i)
    {
        const auto next = i + 1 < count ? normalOf (i) : previous;
        const float join = 1.0f + previous.x * next.x + previous.y * next.y;
        const auto offset = join > 1.0e-3f ? (previous + next) * (half / join) : next * half;
        upper.push_back (points[i] + offset);
        lower.push_back (points[i] - offset);
        previous = next;
    }

    // The columns both sides cross whole; beyond them the square ends cut across.
    const float sidesStart = std::max (upper.front().x, lower.front().x);
    const float sidesEnd = std::min (upper.back().x, lower.back().x);
    // A square end on a sloping line slants: it bounds from above where it leans out from the lower
    // side's end, from below where it leans out from the upper's.
    const auto startUp = upper.front(), startDown = lower.front(), endUp = upper.back(), endDown = lower.back();
    if (startDown.x < startUp.x)
        upper.insert (upper.begin(), startDown);
    else if (startUp.x < startDown.x)
        lower.insert (lower.begin(), startUp);
    if (endDown.x > endUp.x)
        upper.push_back (endDown);
    else if (endUp.x > endDown.x)
        lower.push_back (endUp);

    float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
    for (const auto* chain : { &upper, &lower })
        for (const auto& p : *chain)
        {
            top = std::min (top, p.y);
            bottom = std::max (bottom, p.y);
        }
    const int left = within.getX(), right = within.getRight();
    bounds =
        juce::Rectangle<int>::leftTopRightBottom (clampedInt (std::floor (upper.front().x), left, right),
                                                  clampedInt (std::floor (top), within.getY(), within.getBottom()),
                                                  clampedInt (std::ceil (upper.back().x), left, right),
                                                  clampedInt (std::ceil (bottom), within.getY(), within.getBottom()))
            .getIntersection (within);

    firstWhole = std::max (bounds.getX(), clampedInt (std::ceil (sidesStart), left, right));
    const int endWhole = std::min (bounds.getRight(), clampedInt (std::floor (sidesEnd), left, right));
    // The buffers only grow, so a stroke like the last needs nothing allocated nor cleared.
    wholeColumns = std::max (0, endWhole - firstWhole);
    const auto wholeCount = (size_t) wholeColumns;
    if (columns.size() < wholeCount)
    {
        columns.resize (wholeCount);
        tops.resize (wholeCount);
        bottoms.resize (wholeCount);
    }
    heightsAtCentres (upper, firstWhole, wholeCount, [this] (size_t k, float y) { tops[k] = y; });
    heightsAtCentres (lower, firstWhole, wholeCount, [this] (size_t k, float y) { bottoms[k] = y; });
    // Heights within the area it was set within: in 256ths of a pixel they stay well inside an int.
    const auto limited = [low = (float) within.getY() - 1.0f, high = (float) within.getBottom() + 1.0f] (float y) {
        return floorInt (256.0f * std::min (high, std::max (low, y)));
    };
    for (size_t k = 0; k < wholeCount; ++k)
        columns[k] = columnBetween (limited (tops[k]), limited (bottoms[k]));

    endColumns.clear();
    endLevels.clear();
    for (int x = bounds.getX(); x < std::min (firstWhole, bounds.getRight()); ++x)
        addEndColumn (x);
    for (int x = std::max (bounds.getX(), firstWhole + wholeColumns); x < bounds.getRight(); ++x)
        addEndColumn (x);
}

void ColumnStroke::addEndColumn (int x)
{
    // Its spans at points across it, each a share of the column.
    constexpr int samples = 16;
    std::array<Span, samples> spans;
    const float low = (float) bounds.getY(), high = (float) bounds.getBottom();
    float top = high, bottom = low;
    for (int k = 0; k < samples; ++k)
    {
        auto& span = spans[(size_t) k];
        span = spanAt ((float) x + ((float) k + 0.5f) / (float) samples);
        span.top = juce::jlimit (low, high, span.top);
        span.bottom = juce::jlimit (low, high, span.bottom);
        if (span.top < span.bottom)
        {
            top = std::min (top, span.top);
            bottom = std::max (bottom, span.bottom);
        }
    }
    if (! (top < bottom))
        return;
    const EndColumn column { x, floorInt (top), ceilInt (bottom) - floorInt (top), endLevels.size() };
    for (int y = column.first; y < column.first + column.rows; ++y)
    {
        float share = 0.0f;
        for (const auto& span : spans)
            share += coveredShare (span.top, span.bottom, y);
        endLevels.push_back ((juce::uint8) levelOf (share / (float) samples));
    }
    endColumns.push_back (column);
}

ColumnStroke::Column ColumnStroke::columnBetween (int top, int bottom) noexcept
{
    // In 256ths of a pixel, as the framework's fills count coverage; a level of 256 is full, shown at 255.
    if (bottom <= top)
        return {};
    Column column;
    column.first = top >> 8;
    column.last = (bottom - 1) >> 8;
    if (column.first == column.last)
    {
        column.topLevel = column.bottomLevel = std::min (255, bottom - top);
        return column;
    }
    column.topLevel = std::min (255, (column.first + 1) * 256 - top);
    column.bottomLevel = std::min (255, bottom - column.last * 256);
    return column;
}

ColumnStroke::Span ColumnStroke::spanAt (float x) const noexcept
{
    if (upper.empty() || x < upper.front().x || x > upper.back().x)
        return {};
    return { heightOn (upper, x), heightOn (lower, x) };
}

const juce::PixelARGB* ColumnStroke::shadesOf (juce::PixelARGB colour) const noexcept
{
    if (shades.setColour (colour))
    {
        // The full colour over each value of each channel, as the framework's blend makes it.
        const auto keep = 256u - colour.getAlpha();
        const auto fill = [keep] (std::array<juce::uint8, 256>& table, juce::uint8 channel) {
            for (unsigned value = 0; value < 256; ++value)
                table[value] = (juce::uint8) std::min (255u, channel + ((value * keep) >> 8));
        };
        fill (fullShade.alpha, colour.getAlpha());
        fill (fullShade.red, colour.getRed());
        fill (fullShade.green, colour.getGreen());
        fill (fullShade.blue, colour.getBlue());
    }
    return shades.data();
}

void ColumnStroke::blendInto (juce::Image::BitmapData& target, juce::PixelARGB colour, juce::Rectangle<int> clip,
                              juce::Point<int> targetOrigin) const
{
    clip = clip.getIntersection (bounds).getIntersection (juce::Rectangle<int> (target.width, target.height)
                                                          + targetOrigin);
    if (clip.isEmpty())
        return;
    if (target.pixelFormat == juce::Image::ARGB)
        blendColumns<juce::PixelARGB> (target, clip, targetOrigin, shadesOf (colour));
    else if (target.pixelFormat == juce::Image::RGB)
        blendColumns<juce::PixelRGB> (target, clip, targetOrigin, shadesOf (colour));
}

namespace
{
using coverageShades::FrameworkBlend;
using coverageShades::isPremultiplied;
using coverageShades::PremultipliedBlend;

// A pixel under the full colour, through the tables of what each channel's value becomes.
template <typename PixelType, typename Tables>
forcedinline void blendFull (juce::uint8* pixel, const Tables& full) noexcept
{
    pixel[PixelType::indexR] = full.red[pixel[PixelType::indexR]];
    pixel[PixelType::indexG] = full.green[pixel[PixelType::indexG]];
    pixel[PixelType::indexB] = full.blue[pixel[PixelType::indexB]];
    if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
        pixel[PixelType::indexA] = full.alpha[pixel[PixelType::indexA]];
}

} // namespace

template <typename PixelType>
void ColumnStroke::blendColumns (juce::Image::BitmapData& target, juce::Rectangle<int> clip,
                                 juce::Point<int> targetOrigin, const juce::PixelARGB* shadeAt) const
{
    if (isPremultiplied (shadeAt[255]))
        blendColumns<PixelType> (target, clip, targetOrigin, shadeAt, PremultipliedBlend());
    else
        blendColumns<PixelType> (target, clip, targetOrigin, shadeAt, FrameworkBlend());
}

template <typename PixelType, typename Blend>
void ColumnStroke::blendColumns (juce::Image::BitmapData& target, juce::Rectangle<int> clip,
                                 juce::Point<int> targetOrigin, const juce::PixelARGB* shadeAt, Blend blend) const
{
    const auto lineStride = (std::ptrdiff_t) target.lineStride;
    const int clipTop = clip.getY(), clipBottom = clip.getBottom();
    const auto pixelAt = [&] (int x, int y) { return target.getPixelPointer (x - targetOrigin.x, y - targetOrigin.y); };

    const int from = std::max (clip.getX(), firstWhole);
    const int to = std::min (clip.getRight(), firstWhole + wholeColumns);
    for (int x = from; x < to; ++x)
    {
        // The first and last rows in part, those between in full, as far as the clip reaches.
        const auto& column = columns[(size_t) (x - firstWhole)];
        const int top = std::max (column.first, clipTop), bottom = std::min (column.last, clipBottom - 1);
        if (top > bottom)
            continue;
        auto* pixel = pixelAt (x, top);
        int y = top;
        if (y == column.first)
        {
            blend (*reinterpret_cast<PixelType*> (pixel), shadeAt[column.topLevel]);
            ++y;
            pixel += lineStride;
        }
        for (const int full = std::min (bottom, column.last - 1); y <= full; ++y, pixel += lineStride)
            blendFull<PixelType> (pixel, fullShade);
        if (y == column.last && y <= bottom)
            blend (*reinterpret_cast<PixelType*> (pixel), shadeAt[column.bottomLevel]);
    }

    for (const auto& column : endColumns)
    {
        if (column.x < clip.getX() || column.x >= clip.getRight())
            continue;
        const int top = std::max (column.first, clipTop), bottom = std::min (column.first + column.rows, clipBottom);
        auto* pixel = top < bottom ? pixelAt (column.x, top) : nullptr;
        for (int y = top; y < bottom; ++y, pixel += lineStride)
            if (const auto level = endLevels[column.levels + (size_t) (y - column.first)]; level > 0)
                blend (*reinterpret_cast<PixelType*> (pixel), shadeAt[level]);
    }
}
