/*
 * Records the calls an edge-table fill makes for a path, then replays them into an image, clipped
 * to an area, with one solid colour or one colour per row. prepare builds the table over the
 * shifted image bounds, and Recorder stores each row's runs with the shift taken back out.
 * Recorder also merges a row into the band above when their runs match, and tracks the covered
 * bounds. replay walks the bands from the top of those bounds and feeds each visible row's clipped
 * runs to a framework filler. RunFill blends fully covered runs in bulk.
 */
#include "KeptShape.h"

#include "look/PixelRows.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

namespace
{
// A vertical gradient as the framework's gradient fill sees it: one colour a row.
struct RowColours
{
    // The constructor takes the framework gradient filler's arguments but keeps only the colour
    // table, which is indexed by row number.
    RowColours (const juce::ColourGradient&, const juce::AffineTransform&, const juce::PixelARGB* colours, int)
        : table (colours)
    {
    }
    // The table is indexed by row with no bound check; the row-colour fill returns early unless
    // the table reaches the bottom of the clipped area.
    void setY (int y) noexcept { linePixel = table[y]; }
    juce::PixelARGB getPixel (int) const noexcept { return linePixel; }

    const juce::PixelARGB* table;
    juce::PixelARGB linePixel;
};

// A framework filler whose runs covered whole in one colour are blended many pixels at a time, with the
// framework's arithmetic: the same pixels.
template <typename Framework, typename PixelType>
struct RunFill : Framework
{
    template <typename... Args>
    explicit RunFill (const juce::Image::BitmapData& dest, Args&&... args)
        : Framework (dest, std::forward<Args> (args)...), destPixels (dest)
    {
    }

    // The framework's row setup still runs because partial runs go through it; line is kept so
    // full runs can be blended directly into the row.
    void setEdgeTableYPos (int y) noexcept
    {
        Framework::setEdgeTableYPos (y);
        line = reinterpret_cast<PixelType*> (destPixels.getLinePointer (y));
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        // The bulk blend assumes tightly packed pixels; any other stride falls back to the
        // framework's own path.
        if (destPixels.pixelStride != (int) sizeof (PixelType))
            Framework::handleEdgeTableLineFull (x, width);
        else if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
            pixelRows::blendColourOverArgb (line + x, colour, width);
        else
            pixelRows::blendColourOverRgb (reinterpret_cast<juce::uint8*> (line + x), colour, width);
    }

    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        if (alphaLevel >= 0xff)
            handleEdgeTableLineFull (x, width);
        else
            Framework::handleEdgeTableLine (x, width, alphaLevel);
    }

    const juce::Image::BitmapData& destPixels;
    PixelType* line = nullptr;
    juce::PixelARGB colour { 0, 0, 0, 0 };
};

// One colour a row, taken as each row starts.
struct RowColourFill
    : RunFill<juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelARGB, RowColours>, juce::PixelARGB>
{
    RowColourFill (const juce::Image::BitmapData& dest, const std::vector<juce::PixelARGB>& colours)
        : RunFill (dest, juce::ColourGradient(), juce::AffineTransform(), colours.data(), (int) colours.size())
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        RunFill::setEdgeTableYPos (y);
        // The base filler has just taken this row's colour through setY; it is copied into the
        // colour the bulk path blends.
        colour = linePixel;
    }
};

template <typename PixelType>
struct SolidColourFill : RunFill<juce::RenderingHelpers::EdgeTableFillers::SolidColour<PixelType, false>, PixelType>
{
    SolidColourFill (const juce::Image::BitmapData& dest, juce::PixelARGB fillColour)
        : SolidColourFill::RunFill (dest, fillColour)
    {
        this->colour = fillColour;
    }
};
} // namespace

// Takes down the calls a fill of the edge table makes, row by row.
struct KeptShape::Recorder
{
    Recorder (KeptShape& shape, juce::Point<int> shift) : owner (shape), dx (shift.x), dy (shift.y) {}

    // Rows arrive top to bottom. Each call closes the previous row, possibly merging it, adds a
    // run-less band for any skipped rows, then opens a one-row band. For example, row 5 followed
    // by row 8 leaves next at 6, so an empty band of height 2 covers rows 6 and 7.
    void setEdgeTableYPos (int tableY)
    {
        const int y = tableY - dy;
        endRow();
        if (owner.bands.empty())
            top = y;
        // A row with nothing to fill: an empty band.
        if (y > next)
            owner.bands.push_back ({ (uint32_t) owner.runs.size(), 0, y - next });
        owner.bands.push_back ({ (uint32_t) owner.runs.size(), 0, 1 });
        next = y + 1;
    }
    void handleEdgeTablePixel (int x, int level) { add (x, 1, level, false, false); }
    void handleEdgeTablePixelFull (int x) { add (x, 1, 255, false, true); }
    void handleEdgeTableLine (int x, int width, int level) { add (x, width, level, true, false); }
    void handleEdgeTableLineFull (int x, int width) { add (x, width, 255, true, true); }

    void add (int tableX, int width, int level, bool line, bool full)
    {
        // The shift is taken back out, so runs are in the image's own coordinates; replay hands
        // them to the filler as they are. left and right gather the horizontal extent for bounds.
        const int x = tableX - dx;
        owner.runs.push_back ({ (int16_t) x, (int16_t) width, (uint8_t) level, line, full });
        ++owner.bands.back().count;
        left = std::min (left, x);
        right = std::max (right, x + width);
    }

    // A row like the band above joins it.
    void endRow()
    {
        auto& shapeBands = owner.bands;
        if (shapeBands.size() < 2)
            return;
        auto& row = shapeBands.back();
        auto& above = shapeBands[shapeBands.size() - 2];
        const auto begin = owner.runs.begin();
        // Runs are compared with Run's ==. A row whose runs match the band above only raises that
        // band's height, so ten identical rows become one band of height ten.
        if (row.count == above.count
            && std::equal (begin + row.first, begin + row.first + row.count, begin + above.first))
        {
            owner.runs.resize (row.first);
            ++above.height;
            shapeBands.pop_back();
        }
    }

    KeptShape& owner;
    const int dx, dy;
    // next starts at the largest int, so the first row never adds an empty band above it.
    int top = 0, next = std::numeric_limits<int>::max();
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
};

void KeptShape::prepare (const juce::Path& path, const juce::AffineTransform& transform,
                         juce::Rectangle<int> imageBounds, juce::Point<int> shift)
{
    runs.clear();
    bands.clear();
    bounds = {};
    // Built over the image, as a fill over the whole image builds it.
    const juce::EdgeTable table (imageBounds + shift, path, transform);
    Recorder recorder (*this, shift);
    table.iterate (recorder);
    // The last row is closed here, since only a following setEdgeTableYPos would close it.
    recorder.endRow();
    // With no runs, right stays below left and bounds stay empty, so both fills return at once.
    // Otherwise the height sums every band, including empty ones between filled rows.
    if (recorder.right > recorder.left)
    {
        int height = 0;
        for (const auto& band : bands)
            height += band.height;
        bounds = { recorder.left, recorder.top, recorder.right - recorder.left, height };
    }
    runs.shrink_to_fit();
    bands.shrink_to_fit();
}

template <typename Filler>
void KeptShape::replay (Filler& filler, juce::Rectangle<int> area) const
{
    // Both axes are clipped by within. A band of height 10 starting at y 20, met by an area from y
    // 25 to 28, replays rows 25, 26 and 27.
    const auto within = area.getIntersection (bounds);
    if (within.isEmpty())
        return;
    const int left = within.getX(), right = within.getRight();
    int y = bounds.getY();
    for (const auto& band : bands)
    {
        const int from = std::max (y, within.getY());
        const int to = std::min (y + band.height, within.getBottom());
        y += band.height;
        for (int row = from; row < to; ++row)
        {
            filler.setEdgeTableYPos (row);
            for (auto run = runs.begin() + band.first, end = run + band.count; run != end; ++run)
            {
                // A run that starts left of the area is cut to the area's left edge; a single
                // pixel keeps width 1, so it is replayed whenever it overlaps.
                const int start = std::max (left, (int) run->x);
                const int width = std::min (right, run->x + run->width) - start;
                if (width <= 0)
                    continue;
                if (! run->line)
                    run->full ? filler.handleEdgeTablePixelFull (start)
                              : filler.handleEdgeTablePixel (start, run->level);
                else if (run->full)
                    filler.handleEdgeTableLineFull (start, width);
                else
                    filler.handleEdgeTableLine (start, width, run->level);
            }
        }
        if (y >= within.getBottom())
            break;
    }
}

void KeptShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour) const
{
    if (! area.intersects (bounds))
        return;
    // RGB targets take the three-byte filler; every other format is filled as ARGB.
    if (pixels.pixelFormat == juce::Image::RGB)
    {
        SolidColourFill<juce::PixelRGB> filler (pixels, colour.getPixelARGB());
        replay (filler, area);
    }
    else
    {
        SolidColourFill<juce::PixelARGB> filler (pixels, colour.getPixelARGB());
        replay (filler, area);
    }
}

void KeptShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area,
                      const std::vector<juce::PixelARGB>& rowColours) const
{
    // The row table must reach the lowest row that will be replayed, since setY indexes it
    // unchecked; otherwise nothing is filled.
    if (! area.intersects (bounds) || (int) rowColours.size() < area.getIntersection (bounds).getBottom())
        return;
    RowColourFill filler (pixels, rowColours);
    replay (filler, area);
}

// Reports capacities rather than sizes; prepare asks both vectors to shrink to fit.
size_t KeptShape::keptBytes() const noexcept
{
    return runs.capacity() * sizeof (Run) + bands.capacity() * sizeof (Band);
}
