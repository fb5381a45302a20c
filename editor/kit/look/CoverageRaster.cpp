#include "look/CoverageRaster.h"

#include "look/BitScan.h"
#include "look/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// Calls visit (from, to) for each run of marked cells in a row, left to right (a run ends at a word's end
// too), until visit returns false.
template <typename Visit>
void forEachRun (const uint64_t* marks, int words, Visit&& visit)
{
    for (int word = 0; word < words; ++word)
        for (auto bits = marks[word]; bits != 0;)
        {
            // Adding the lowest set bit carries through its run: what is left above is the rest.
            const auto carried = bits + (bits & (~bits + 1));
            const int from = word * 64 + countTrailingZeros (bits);
            const int to = word * 64 + (carried == 0 ? 64 : countTrailingZeros (carried));
            if (! visit (from, to))
                return;
            bits &= carried;
        }
}

// Marks the cells from `first` to `last` (both included) in a row.
void markCells (uint64_t* marks, int first, int last) noexcept
{
    const auto from = ~uint64_t (0) << (first & 63), upTo = ~uint64_t (0) >> (63 - (last & 63));
    const int firstWord = first >> 6, lastWord = last >> 6;
    if (firstWord == lastWord)
    {
        marks[firstWord] |= from & upTo;
        return;
    }
    marks[firstWord] |= from;
    for (int word = firstWord + 1; word < lastWord; ++word)
        marks[word] = ~uint64_t (0);
    marks[lastWord] |= upTo;
}

// An edge as the framework's edge tables step it: down its rows in steps of `stepSize` 256ths of a row
// (shorter where a row ends), each a short vertical piece at the edge's x (in 256ths of a pixel) halfway
// down it, adding what it covers to its right to the two cells it touches.
struct EdgeSteps
{
    const CoverageRaster::EdgeGrid& grid;
    double startX; // the edge's x at startY, in 256ths
    double perRow; // its change in x for a 256th of a row down
    int startY, stepSize, winding;
};

template <bool insideArea, bool stepsAddUp>
forcedinline void stepDown (const EdgeSteps& edge, int y1, int y2)
{
    const auto& grid = edge.grid;
    const int halfStep = edge.stepSize >> 1, fullWeight = edge.winding * edge.stepSize;
    const double fullStep = edge.perRow * (double) edge.stepSize;
    const auto offsetAt = [&edge] (int y) { return edge.perRow * (double) (y - edge.startY); };
    do
    {
        const int row = y1 >> 8;
        const int rowEnd = std::min (y2, (row + 1) * 256);
        int* const line = grid.lines + (size_t) row * grid.cellsPerRow;
        int first = -1, last = -1;
        const auto place = [&] (int x, int weight) {
            if constexpr (! insideArea)
            {
                // Left of the area an edge still decides how much of its row lies inside; right of it, nothing.
                x = std::max (grid.left, x);
                if (x >= grid.right)
                    return;
            }
            const int local = x - grid.left, cell = local >> 8, toTheNext = weight * (local & 255);
            line[cell] += weight * 256 - toTheNext;
            line[cell + 1] += toTheNext;
            first = first < 0 ? cell : first;
            last = cell;
        };

        double offset = offsetAt (y1 + halfStep);
        for (; y1 + edge.stepSize <= rowEnd; y1 += edge.stepSize)
        {
            place (juce::roundToInt (edge.startX + offset), fullWeight);
            offset = stepsAddUp ? offset + fullStep : offsetAt (y1 + edge.stepSize + halfStep);
        }
        if (y1 < rowEnd)
        {
            const int step = rowEnd - y1;
            place (juce::roundToInt (edge.startX + offsetAt (y1 + (step >> 1))), edge.winding * step);
            y1 = rowEnd;
        }
        // x moves one way along an edge: the cells reached in a row lie between the first and the last.
        if (last >= 0)
            markCells (grid.marks + (size_t) row * grid.wordsPerRow, std::min (first, last),
                       std::max (first, last) + 1);
    } while (y1 < y2);
}

template <bool insideArea, bool stepsAddUp>
void stepDownApart (const EdgeSteps& edge, int y1, int y2)
{
    stepDown<insideArea, stepsAddUp> (edge, y1, y2);
}

// Steps an edge shrink as it flattens: 256 / (1 + its whole pixels across a row), at least 1.
constexpr auto stepSizes = [] {
    std::array<int, 256> sizes {};
    for (int across = 0; across < 256; ++across)
        sizes[(size_t) across] = std::max (1, 256 / (1 + across));
    return sizes;
}();

// Placed as the framework's edge tables place an edge, so coverage comes out as its fills make it.
forcedinline void placeEdge (const CoverageRaster::EdgeGrid& grid, juce::Point<float> from, juce::Point<float> to)
{
    if (! std::isfinite (from.x + from.y + to.x + to.y))
        return;
    int y1 = juce::roundToInt (from.y * 256.0f) - grid.top;
    int y2 = juce::roundToInt (to.y * 256.0f) - grid.top;
    if (y1 == y2)
        return;

    const int startY = y1, endY = y2;
    int winding = -1;
    if (y1 > y2)
    {
        std::swap (y1, y2);
        winding = 1;
    }
    y1 = std::max (y1, 0);
    y2 = std::min (y2, grid.height);
    if (y1 >= y2)
        return;

    const double perRow = (to.x - from.x) / (to.y - from.y), across = std::abs (perRow);
    // (Written so that a slope beyond an int, or none at all, takes the smallest step.)
    const int stepSize = across < 255.0 ? stepSizes[(size_t) across] : 1;
    const EdgeSteps edge { grid, 256.0f * from.x, perRow, startY, stepSize, winding };

    // A float's 24 bits times a whole number under 2^29 fit a double's 53: every step's offset along the
    // edge is then exact, and adding a step's worth gives the same offset as multiplying afresh.
    const auto span = (int64_t) endY - startY;
    if (std::abs (span) >= (int64_t (1) << 29) || ! std::isfinite (perRow))
        return stepDownApart<false, false> (edge, y1, y2);
    // Each step's x lies between the edge's ends (rounded), so an edge well inside the area needs no limits
    // and one right of it changes nothing.
    const double endX = edge.startX + perRow * (double) span;
    const double leftmost = std::min (edge.startX, endX) - 2.0, rightmost = std::max (edge.startX, endX) + 2.0;
    if (leftmost >= (double) grid.left && rightmost < (double) grid.right)
        return stepDown<true, true> (edge, y1, y2);
    if (leftmost < (double) grid.right)
        stepDownApart<false, true> (edge, y1, y2);
}
} // namespace

void CoverageRaster::begin (juce::Rectangle<int> newArea)
{
    // The cells are left zeroed where the last shape reached them, so a new shape clears only those: a
    // word's cells at once, as many as it takes to find the runs in it.
    const int rows = wordsPerRow > 0 ? (int) touched.size() / wordsPerRow : 0;
    for (int row = 0; row < rows; ++row)
    {
        auto* line = cells.data() + (size_t) row * (size_t) stride;
        const auto* marks = touched.data() + (size_t) row * (size_t) wordsPerRow;
        for (int word = 0; word < wordsPerRow; ++word)
            if (marks[word] != 0)
                std::fill (line + word * 64, line + std::min (stride, word * 64 + 64), 0);
    }

    area = newArea.isEmpty() ? juce::Rectangle<int>() : newArea;
    stride = area.getWidth() + 2;
    wordsPerRow = (stride + 63) / 64;
    const auto needed = (size_t) stride * (size_t) area.getHeight();
    if (cells.size() < needed)
        cells.assign (needed, 0);
    touched.assign ((size_t) wordsPerRow * (size_t) area.getHeight(), 0);
}

CoverageRaster::EdgeGrid CoverageRaster::edgeGrid() noexcept
{
    return { cells.data(),      touched.data(),        (size_t) stride,   (size_t) wordsPerRow,
             256 * area.getX(), 256 * area.getRight(), 256 * area.getY(), 256 * area.getHeight() };
}

void CoverageRaster::addEdge (juce::Point<float> from, juce::Point<float> to)
{
    if (! area.isEmpty())
        placeEdge (edgeGrid(), from, to);
}

void CoverageRaster::addPolygon (const juce::Point<float>* points, int count)
{
    if (area.isEmpty())
        return;
    const auto grid = edgeGrid();
    for (int i = 0; i < count; ++i)
        placeEdge (grid, points[i], points[i + 1 < count ? i + 1 : 0]);
}

void CoverageRaster::addMitredStroke (const juce::Point<float>* points, int count, float thickness, bool roundEnds)
{
    if (count < 2)
        return;
    const float half = 0.5f * thickness;
    constexpr int capSteps = 8; // a rounded end as a polygon: half a circle in this many pieces
    const int capPoints = roundEnds ? capSteps - 1 : 0;
    const int sideCount = 2 * count + 2 * capPoints;
    sides.resize ((size_t) sideCount);

    const auto normalOf = [&] (int segment) {
        const auto d = points[segment + 1] - points[segment];
        const float length = std::hypot (d.x, d.y);
        return length > 0.0f ? juce::Point<float> (d.y / length, -d.x / length) : juce::Point<float>();
    };

    // One side forwards, the end cap, the other side backwards, the start cap.
    auto previous = normalOf (0);
    const auto firstNormal = previous;
    for (int i = 0; i < count; ++i)
    {
        // Where the two sides' offset lines meet: along the mean of the normals, longer as the turn grows.
        const auto next = i + 1 < count ? normalOf (i) : previous;
        const auto sum = previous + next;
        const float join = 1.0f + previous.x * next.x + previous.y * next.y;
        const auto offset = join > 1.0e-3f ? sum * (half / join) : next * half;
        sides[(size_t) i] = points[i] + offset;
        sides[(size_t) (2 * count + capPoints - 1 - i)] = points[i] - offset;
        previous = next;
    }

    if (roundEnds)
    {
        const auto arc = [&] (juce::Point<float> centre, juce::Point<float> normal, size_t first) {
            // From the normal's side round to the other, through the direction the stroke leaves in.
            const juce::Point<float> along (-normal.y, normal.x);
            for (int k = 1; k < capSteps; ++k)
            {
                const float angle = juce::MathConstants<float>::pi * (float) k / (float) capSteps;
                sides[first + (size_t) k - 1] = centre + (normal * std::cos (angle) + along * std::sin (angle)) * half;
            }
        };
        arc (points[count - 1], previous, (size_t) count);
        arc (points[0], -firstNormal, (size_t) (2 * count + capPoints));
    }
    addPolygon (sides.data(), sideCount);
}

void CoverageRaster::addPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    if (area.isEmpty())
        return;
    const auto grid = edgeGrid();
    for (juce::PathFlatteningIterator i (path, transform); i.next();)
        placeEdge (grid, { i.x1, i.y1 }, { i.x2, i.y2 });
}

void CoverageRaster::blendInto (juce::Image::BitmapData& target, juce::PixelARGB colour, juce::Rectangle<int> clip,
                                juce::Point<int> targetOrigin) const
{
    clip =
        clip.getIntersection (area).getIntersection (juce::Rectangle<int> (target.width, target.height) + targetOrigin);
    if (clip.isEmpty())
        return;
    if (target.pixelFormat == juce::Image::ARGB)
        blendRows<juce::PixelARGB> (target, &colour, 0, clip, targetOrigin);
    else if (target.pixelFormat == juce::Image::RGB)
        blendRows<juce::PixelRGB> (target, &colour, 0, clip, targetOrigin);
}

void CoverageRaster::blendInto (juce::Image::BitmapData& target, const juce::PixelARGB* rowColours,
                                juce::Rectangle<int> clip) const
{
    clip = clip.getIntersection (area).getIntersection ({ target.width, target.height });
    if (clip.isEmpty())
        return;
    if (target.pixelFormat == juce::Image::ARGB)
        blendRows<juce::PixelARGB> (target, rowColours, 1, clip, {});
    else if (target.pixelFormat == juce::Image::RGB)
        blendRows<juce::PixelRGB> (target, rowColours, 1, clip, {});
}

const juce::PixelARGB* CoverageRaster::shadesOf (juce::PixelARGB colour) const noexcept
{
    shades.setColour (colour);
    return shades.data();
}

namespace
{
using coverageShades::FrameworkBlend;
using coverageShades::isPremultiplied;
using coverageShades::PremultipliedBlend;

// Stretches at least this long are blended through the pixel rows' wide forms.
constexpr int longStretch = 8;

// Blends one row: a running sum along the cells gives each pixel's coverage; only the marked cells change
// it, so between their runs whole stretches take one shade. Pixels outside [clipLeft, clipRight) are left.
template <typename PixelType, typename ShadeAt, typename Blend>
void blendRow (juce::uint8* pixels, std::ptrdiff_t pixelStride, const int* line, const uint64_t* marks, int words,
               int width, int clipLeft, int clipRight, ShadeAt&& shadeAt, Blend blend)
{
    // Levels as the framework's edge tables count them: 256ths of a pixel, full from 255 on. A shade of
    // nothing leaves a pixel as it is, so level 0 needs no test.
    const auto levelOf = [] (int sum) { return std::min (255, std::abs (sum) >> 8); };
    const auto blendStretch = [&] (int from, int to, int sum) {
        const int level = levelOf (sum);
        from = std::max (from, clipLeft);
        to = std::min (to, clipRight);
        if (level <= 0 || from >= to)
            return;
        const auto shade = shadeAt (level);
        auto* pixel = pixels + (std::ptrdiff_t) from * pixelStride;
        // A long stretch is blended many pixels at a time, with the same arithmetic.
        if (to - from >= longStretch && pixelStride == (std::ptrdiff_t) sizeof (PixelType))
        {
            if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
                pixelRows::blendColourOverArgb (reinterpret_cast<juce::PixelARGB*> (pixel), shade, to - from);
            else
                pixelRows::blendColourOverRgb (pixel, shade, to - from);
            return;
        }
        for (int x = from; x < to; ++x, pixel += pixelStride)
            blend (*reinterpret_cast<PixelType*> (pixel), shade);
    };

    int sum = 0, next = 0;
    bool pastClip = false;
    forEachRun (marks, words, [&] (int from, int to) {
        if (sum != 0 && next < from)
            blendStretch (next, from, sum);
        if (from >= clipRight)
            return ! (pastClip = true);
        int cell = from;
        for (const int summedOnly = std::min (to, clipLeft); cell < summedOnly; ++cell)
            sum += line[cell];
        auto* pixel = pixels + (std::ptrdiff_t) cell * pixelStride;
        for (const int blended = std::min (to, clipRight); cell < blended; ++cell, pixel += pixelStride)
        {
            sum += line[cell];
            if (const int level = levelOf (sum); level > 0)
                blend (*reinterpret_cast<PixelType*> (pixel), shadeAt (level));
        }
        next = to;
        return ! (pastClip = to >= clipRight);
    });
    if (! pastClip && sum != 0)
        blendStretch (next, width, sum);
}
} // namespace

template <typename PixelType>
void CoverageRaster::blendRows (juce::Image::BitmapData& target, const juce::PixelARGB* colours, int colourStep,
                                juce::Rectangle<int> clip, juce::Point<int> targetOrigin) const
{
    const int width = area.getWidth();
    const int clipLeft = clip.getX() - area.getX(), clipRight = clip.getRight() - area.getX();
    const auto pixelStride = (std::ptrdiff_t) target.pixelStride;
    const auto* sameShades = colourStep == 0 ? shadesOf (colours[0]) : nullptr;
    const bool sameIsPremultiplied = isPremultiplied (colours[0]);

    for (int y = clip.getY(); y < clip.getBottom(); ++y)
    {
        const auto row = (size_t) (y - area.getY());
        const int* line = cells.data() + row * (size_t) stride;
        const auto* marks = touched.data() + row * (size_t) wordsPerRow;
        // The target's row, from the pixel under the area's first column.
        auto* pixels =
            target.getLinePointer (y - targetOrigin.y) + (std::ptrdiff_t) (area.getX() - targetOrigin.x) * pixelStride;

        // One colour for the whole shape (its shades kept by level), or one a row, taken at a level as the
        // framework's blend takes it.
        const auto blendWith = [&] (auto&& shadeAt, bool premultiplied) {
            if (premultiplied)
                blendRow<PixelType> (pixels, pixelStride, line, marks, wordsPerRow, width, clipLeft, clipRight, shadeAt,
                                     PremultipliedBlend());
            else
                blendRow<PixelType> (pixels, pixelStride, line, marks, wordsPerRow, width, clipLeft, clipRight, shadeAt,
                                     FrameworkBlend());
        };
        if (sameShades != nullptr)
        {
            blendWith ([sameShades] (int level) { return sameShades[level]; }, sameIsPremultiplied);
        }
        else
        {
            const auto colour = colours[(y - area.getY()) * colourStep];
            blendWith ([colour] (int level) { return level >= 255 ? colour : coverageShades::atLevel (colour, level); },
                       isPremultiplied (colour));
        }
    }
}
