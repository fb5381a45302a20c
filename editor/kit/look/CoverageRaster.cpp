#include "look/CoverageRaster.h"

#include <algorithm>
#include <cmath>

void CoverageRaster::begin (juce::Rectangle<int> newArea)
{
    // The cells are left zeroed where the last shape reached them, so a new shape clears only those.
    for (size_t word = 0; word < touched.size(); ++word)
    {
        for (auto bits = touched[word]; bits != 0; bits &= bits - 1)
            cells[(word / (size_t) wordsPerRow) * (size_t) stride + (word % (size_t) wordsPerRow) * 64
                  + (size_t) countTrailingZeros (bits)] = 0;
        touched[word] = 0;
    }

    area = newArea.isEmpty() ? juce::Rectangle<int>() : newArea;
    stride = area.getWidth() + 2;
    wordsPerRow = (stride + 63) / 64;
    const auto needed = (size_t) stride * (size_t) area.getHeight();
    if (cells.size() < needed)
        cells.assign (needed, 0);
    touched.assign ((size_t) wordsPerRow * (size_t) area.getHeight(), 0);
}

void CoverageRaster::addEdge (juce::Point<float> from, juce::Point<float> to)
{
    // Placed as the framework's edge tables place an edge, so coverage comes out as its fills make it:
    // rows split in 256ths, an edge stepped down them in steps that shrink as it flattens, each step a
    // short vertical piece at the edge's x (in 256ths of a pixel) halfway down it.
    if (area.isEmpty() || ! std::isfinite (from.x + from.y + to.x + to.y))
        return;
    int y1 = juce::roundToInt (from.y * 256.0f) - 256 * area.getY();
    int y2 = juce::roundToInt (to.y * 256.0f) - 256 * area.getY();
    if (y1 == y2)
        return;

    const int startY = y1;
    int winding = -1;
    if (y1 > y2)
    {
        std::swap (y1, y2);
        winding = 1;
    }
    y1 = std::max (y1, 0);
    y2 = std::min (y2, 256 * area.getHeight());
    if (y1 >= y2)
        return;

    const double startX = 256.0f * from.x;
    const double perRow = (to.x - from.x) / (to.y - from.y);
    const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (perRow)));
    const int left = 256 * area.getX(), right = 256 * area.getRight();

    do
    {
        const int step = std::min ({ stepSize, y2 - y1, 256 - (y1 & 255) });
        // Left of the area an edge still decides how much of its row lies inside; right of it, nothing.
        const int x = std::max (left, juce::roundToInt (startX + perRow * ((y1 + (step >> 1)) - startY)));
        if (x < right)
        {
            // A vertical piece `step` 256ths of a row high at x (in 256ths): what it covers to its right.
            const int local = x - left, cell = local >> 8, fraction = local & 255, row = y1 >> 8;
            auto* line = cells.data() + (size_t) row * (size_t) stride;
            line[cell] += winding * step * (256 - fraction);
            line[cell + 1] += winding * step * fraction;
            auto* marks = touched.data() + (size_t) row * (size_t) wordsPerRow;
            marks[cell >> 6] |= uint64_t (1) << (cell & 63);
            marks[(cell + 1) >> 6] |= uint64_t (1) << ((cell + 1) & 63);
        }
        y1 += step;
    } while (y1 < y2);
}

void CoverageRaster::addPolygon (const juce::Point<float>* points, int count)
{
    for (int i = 0; i < count; ++i)
        addEdge (points[i], points[(i + 1) % count]);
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
    for (juce::PathFlatteningIterator i (path, transform); i.next();)
        addEdge ({ i.x1, i.y1 }, { i.x2, i.y2 });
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

juce::PixelARGB CoverageRaster::atLevel (juce::PixelARGB colour, int level) noexcept
{
    const auto scaled = [level] (juce::uint8 channel) {
        return (juce::uint8) (((unsigned) channel * (unsigned) level) >> 8);
    };
    return { scaled (colour.getAlpha()), scaled (colour.getRed()), scaled (colour.getGreen()),
             scaled (colour.getBlue()) };
}

const juce::PixelARGB* CoverageRaster::shadesOf (juce::PixelARGB colour) const noexcept
{
    if (! shadesValid || colour.getNativeARGB() != shadesColour.getNativeARGB())
    {
        for (int level = 0; level < 256; ++level)
            shades[(size_t) level] = level >= 255 ? colour : atLevel (colour, level);
        shadesColour = colour;
        shadesValid = true;
    }
    return shades.data();
}

template <typename PixelType>
void CoverageRaster::blendRows (juce::Image::BitmapData& target, const juce::PixelARGB* colours, int colourStep,
                                juce::Rectangle<int> clip, juce::Point<int> targetOrigin) const
{
    const int width = area.getWidth();
    const int clipLeft = clip.getX() - area.getX(), clipRight = clip.getRight() - area.getX();
    // One colour for the whole shape (its shades kept by level), or one a row.
    const auto* sameShades = colourStep == 0 ? shadesOf (colours[0]) : nullptr;
    const auto pixelStride = (std::ptrdiff_t) target.pixelStride;

    for (int y = clip.getY(); y < clip.getBottom(); ++y)
    {
        const auto row = (size_t) (y - area.getY());
        const auto colour = colours[(y - area.getY()) * colourStep];
        const int* line = cells.data() + row * (size_t) stride;
        const auto* marks = touched.data() + row * (size_t) wordsPerRow;
        // The target's row, from the pixel under the area's first column.
        auto* pixels =
            target.getLinePointer (y - targetOrigin.y) + (std::ptrdiff_t) (area.getX() - targetOrigin.x) * pixelStride;

        // Levels as the framework's edge tables count them: 256ths of a pixel, full from 255 on; the
        // colour taken at that level as its blend does. A shade of nothing leaves the pixel as it is.
        const auto shadeAt = [&] (int level) {
            return sameShades != nullptr ? sameShades[level] : (level >= 255 ? colour : atLevel (colour, level));
        };
        const auto blendRun = [&] (int from, int to, int sum) {
            const int level = std::min (255, std::abs (sum) >> 8);
            from = std::max (from, clipLeft);
            to = std::min (to, clipRight);
            if (level <= 0 || from >= to)
                return;
            const auto shade = shadeAt (level);
            auto* pixel = pixels + (std::ptrdiff_t) from * pixelStride;
            for (int x = from; x < to; ++x, pixel += pixelStride)
                reinterpret_cast<PixelType*> (pixel)->blend (shade);
        };
        // Most cells an edge reached are single pixels of partial coverage along a thin line.
        const auto blendCell = [&] (int cell, int sum) {
            const int level = std::min (255, std::abs (sum) >> 8);
            if (level <= 0 || cell < clipLeft || cell >= clipRight)
                return;
            const auto shade = shadeAt (level);
            if (shade.getNativeARGB() != 0)
                reinterpret_cast<PixelType*> (pixels + (std::ptrdiff_t) cell * pixelStride)->blend (shade);
        };

        // Only the cells an edge reached change the running sum: between them it covers whole runs.
        int sum = 0, next = 0;
        for (int word = 0; word < wordsPerRow; ++word)
            for (auto bits = marks[word]; bits != 0; bits &= bits - 1)
            {
                const int cell = word * 64 + countTrailingZeros (bits);
                if (sum != 0 && next < cell)
                    blendRun (next, cell, sum);
                sum += line[cell];
                blendCell (cell, sum);
                next = cell + 1;
            }
        if (sum != 0)
            blendRun (next, width, sum);
    }
}
