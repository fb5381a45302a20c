#include "look/ViewFrame.h"

#include "look/PixelRows.h"
#include "look/RowCopyRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The size of the squares the frame is composed in where the window repaints something.
constexpr int regionCell = 16;
// How many pieces of the frame are kept for copying before those a paint did not use are let go.
constexpr size_t maxKeptPieces = 48;
// How far from a whole pixel a position may be and still count as one.
constexpr float wholePixelTolerance = 1.0e-3f;

bool isWhole (float value) noexcept
{
    return std::abs (value - std::round (value)) < wholePixelTolerance;
}

// As the framework turns an opacity into the alpha it draws images at.
int opacityAlpha (float opacity) noexcept
{
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, opacity)).getAlpha();
}

// One row of a layer over one row of the frame, with the framework's own blend: at an extra alpha
// (alpha + 1, in 256ths) below full, else whole.
template <typename SourcePixel>
void blendRow (juce::PixelRGB* to, const juce::uint8* from, int sourceStride, int count, int extraAlpha) noexcept
{
    const auto whole = extraAlpha >= 0xfe;
    if constexpr (std::is_same_v<SourcePixel, juce::PixelRGB>)
    {
        if (whole)
        {
            std::memcpy ((void*) to, from, (size_t) count * sizeof (juce::PixelRGB));
            return;
        }
    }
    else if (sourceStride == (int) sizeof (juce::PixelARGB))
    {
        pixelRows::blendArgbOverRgb (reinterpret_cast<juce::uint8*> (to),
                                     reinterpret_cast<const juce::PixelARGB*> (from), count,
                                     whole ? 0x100u : (juce::uint32) extraAlpha);
        return;
    }

    for (int i = 0; i < count; ++i, ++to, from += sourceStride)
    {
        const auto& source = *reinterpret_cast<const SourcePixel*> (from);
        if (source.getAlpha() == 0)
            continue;
        if (whole)
            to->blend (source);
        else
            to->blend (source, (juce::uint32) extraAlpha);
    }
}
} // namespace

bool ViewFrame::canFrame (const Underlay* underlay, juce::Rectangle<int> bounds, float physicalScale)
{
    return underlay != nullptr && std::isfinite (physicalScale) && physicalScale >= 1.0f - wholePixelTolerance
        && ! bounds.isEmpty() && underlay->pixelsAt (physicalScale).isValid()
        && isWhole ((float) bounds.getX() * physicalScale) && isWhole ((float) bounds.getY() * physicalScale);
}

bool ViewFrame::begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay,
                       juce::Rectangle<int> covered)
{
    return begin (g, view, underlay, nullptr, 0, covered);
}

bool ViewFrame::begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay,
                       const juce::Image* bedLayer, int bedVersion)
{
    return begin (g, view, underlay, bedLayer, bedVersion, {});
}

bool ViewFrame::begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay,
                       const juce::Image* bedLayer, int bedVersion, juce::Rectangle<int> covered)
{
    const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! canFrame (underlay, view.getBounds(), physical))
        return false;

    scale = physical;
    wholeScale = scale == std::round (scale) ? (int) scale : 0;
    const int width = (int) std::ceil ((float) view.getWidth() * scale - wholePixelTolerance);
    const int height = (int) std::ceil ((float) view.getHeight() * scale - wholePixelTolerance);
    if (! frame.isValid() || frame.getWidth() != width || frame.getHeight() != height)
        makeFrame (width, height);

    findRegions (g);
    bits.emplace (frame, juce::Image::BitmapData::readWrite);
    corner = { juce::roundToInt ((float) view.getX() * scale), juce::roundToInt ((float) view.getY() * scale) };
    const auto backdrop = underlay->pixelsAt (physical);
    if (bedLayer != nullptr && bedLayer->isValid())
    {
        prepareBed (backdrop, *bedLayer, bedVersion, underlay->getSerial());
        copyPixels (bed, {}, *bits, regions);
    }
    else if (covered.isEmpty())
    {
        copyPixels (backdrop, corner, *bits, regions);
    }
    else
    {
        uncovered.clear(); // keeps its storage
        for (const auto& region : regions)
            uncovered.addWithoutMerging (region);
        uncovered.subtract (covered);
        copyPixels (backdrop, corner, *bits, uncovered);
    }
    return true;
}

void ViewFrame::makeFrame (int width, int height)
{
    pieces.clear();
    frame = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
}

void ViewFrame::prepareBed (const juce::Image& backdrop, const juce::Image& layer, int version, int serial)
{
    const BedKey key { layer.getPixelData(), version, serial, corner };
    if (bed.isValid() && bed.getBounds() == frame.getBounds() && key == bedKey)
        return;
    if (! bed.isValid() || bed.getBounds() != frame.getBounds())
        bed = juce::Image (juce::Image::RGB, frame.getWidth(), frame.getHeight(), false, juce::SoftwareImageType());
    bedKey = key;

    juce::Image::BitmapData pixels (bed, juce::Image::BitmapData::readWrite);
    const juce::RectangleList<int> whole (bed.getBounds());
    copyPixels (backdrop, corner, pixels, whole);
    blendPixels (layer, {}, 255, pixels, whole);
}

bool ViewFrame::reaches (const juce::Graphics& g, juce::Rectangle<int> area) const
{
    // At a whole number of pixels a unit, the same container the float transform gives, without it.
    if (wholeScale > 0)
        return g.clipRegionIntersects (juce::Rectangle<int>::leftTopRightBottom (
            area.getX() / wholeScale, area.getY() / wholeScale, (area.getRight() + wholeScale - 1) / wholeScale,
            (area.getBottom() + wholeScale - 1) / wholeScale));
    return g.clipRegionIntersects (
        area.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer());
}

int ViewFrame::firstReached (const juce::Graphics& g, int left, int right, int y, int height, bool known) const
{
    if (left >= right || ! (known || reaches (g, { left, y, right - left, height })))
        return right;
    const int cells = (right - left + regionCell - 1) / regionCell;
    if (cells == 1)
        return left;
    const int middle = left + cells / 2 * regionCell;
    const int inLeft = firstReached (g, left, middle, y, height, false);
    return inLeft < middle ? inLeft : firstReached (g, middle, right, y, height, true);
}

void ViewFrame::findRegions (juce::Graphics& g)
{
    found.clear();
    open.clear();
    // The row-copying renderer gives its clip's rectangles outright: read rather than tested.
    if (const auto* renderer = dynamic_cast<const RowCopyRenderer*> (&g.getInternalContext());
        renderer != nullptr && renderer->getClipFromOrigin (scale, windowClip))
    {
        findRegionsIn (windowClip);
        return;
    }

    const auto clip = g.getClipBounds()
                          .toFloat()
                          .transformedBy (juce::AffineTransform::scale (scale))
                          .getSmallestIntegerContainer()
                          .getIntersection (frame.getBounds());

    // Square by square, as few as cover the repainted areas; each row of squares in runs. Each test of
    // the window's clip costs the framework an allocation, so the squares up to the next run are
    // skipped by halving what is left of the row rather than tested one by one.
    for (int y = clip.getY(); y < clip.getBottom(); y += regionCell)
    {
        const int rowHeight = juce::jmin (regionCell, clip.getBottom() - y);
        reached.clear();
        // The first square tested alone: where the whole view is repainted, halving would only add tests.
        const int first = reaches (g, { clip.getX(), y, juce::jmin (regionCell, clip.getWidth()), rowHeight })
                            ? clip.getX()
                            : firstReached (g, clip.getX() + regionCell, clip.getRight(), y, rowHeight, false);
        for (int x = first; x < clip.getRight();)
        {
            const int runStart = x;
            for (x += regionCell;
                 x < clip.getRight() && reaches (g, { x, y, juce::jmin (regionCell, clip.getRight() - x), rowHeight });
                 x += regionCell)
            {
            }
            addRun (runStart, juce::jmin (x, clip.getRight()), y, rowHeight);
            x = firstReached (g, x + regionCell, clip.getRight(), y, rowHeight, false);
        }
        std::swap (open, reached);
    }

    keepFoundRegions();
}

void ViewFrame::findRegionsIn (const juce::RectangleList<int>& clipInFrame)
{
    const auto clip = clipInFrame.getBounds().getIntersection (frame.getBounds());
    // Row of squares by row: each rectangle meeting the row widened to whole squares, the spans that
    // meet merged into runs, as the squares tested one by one give them.
    for (int y = clip.getY(); y < clip.getBottom(); y += regionCell)
    {
        const auto row = clip.withY (y).withHeight (juce::jmin (regionCell, clip.getBottom() - y));
        rowSpans.clear();
        for (const auto& rectangle : clipInFrame)
        {
            const auto part = rectangle.getIntersection (row);
            if (part.isEmpty())
                continue;
            const int left = clip.getX() + (part.getX() - clip.getX()) / regionCell * regionCell;
            const int right = clip.getX() + (part.getRight() - clip.getX() + regionCell - 1) / regionCell * regionCell;
            rowSpans.push_back ({ left, juce::jmin (right, clip.getRight()) });
        }
        std::sort (rowSpans.begin(), rowSpans.end());
        reached.clear();
        for (size_t i = 0; i < rowSpans.size();)
        {
            auto [left, right] = rowSpans[i];
            for (++i; i < rowSpans.size() && rowSpans[i].first <= right; ++i)
                right = juce::jmax (right, rowSpans[i].second);
            addRun (left, right, row.getY(), row.getHeight());
        }
        std::swap (open, reached);
    }
    keepFoundRegions();
}

void ViewFrame::keepFoundRegions()
{
    regions.clear();
    for (const auto& region : found)
        regions.addWithoutMerging (region);
    regionBounds = regions.getBounds();
}

void ViewFrame::addRun (int left, int right, int y, int height)
{
    // A run lying exactly under one of the row above lengthens it: fewer, taller regions to copy.
    for (const auto index : open)
    {
        auto& above = found[(size_t) index];
        if (above.getX() == left && above.getRight() == right)
        {
            above.setHeight (above.getHeight() + height);
            reached.push_back (index);
            return;
        }
    }
    reached.push_back ((int) found.size());
    found.push_back ({ left, y, right - left, height });
}

void ViewFrame::copyPixels (const juce::Image& source, juce::Point<int> at, juce::Image::BitmapData& into,
                            const juce::RectangleList<int>& areas)
{
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    for (const auto& region : areas)
    {
        const auto area = (region + at).getIntersection ({ from.width, from.height }) - at;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* to = reinterpret_cast<juce::PixelRGB*> (into.getPixelPointer (area.getX(), y));
            const auto* line = from.getPixelPointer (area.getX() + at.x, y + at.y);
            if (from.pixelFormat == juce::Image::RGB)
                blendRow<juce::PixelRGB> (to, line, from.pixelStride, area.getWidth(), 0x100);
            else
                blendRow<juce::PixelARGB> (to, line, from.pixelStride, area.getWidth(), 0x100);
        }
    }
}

juce::Graphics& ViewFrame::graphics()
{
    if (context == nullptr)
    {
        context = std::make_unique<juce::Graphics> (frame);
        context->reduceClipRegion (regions);
        context->addTransform (juce::AffineTransform::scale (scale));
    }
    return *context;
}

juce::Rectangle<int> ViewFrame::wholePixelArea (const juce::Image& layer, juce::Point<float> origin, float layerScale,
                                                float frameScale)
{
    const auto at = origin * frameScale;
    if (std::abs (layerScale - frameScale) < wholePixelTolerance && isWhole (at.x) && isWhole (at.y))
        return layer.getBounds() + at.roundToInt();
    return {};
}

void ViewFrame::blendLayer (const juce::Image& layer, juce::Point<float> origin, float layerScale, float opacity)
{
    if (! layer.isValid() || regions.isEmpty())
        return;
    const auto laid = wholePixelArea (layer, origin, layerScale, scale);
    if (! laid.isEmpty())
    {
        blendPixels (layer, laid.getPosition(), opacityAlpha (opacity), *bits, regions);
        return;
    }

    auto& g = graphics();
    g.setOpacity (opacity);
    g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / layerScale).translated (origin));
    g.setOpacity (1.0f);
}

void ViewFrame::blendPixels (const juce::Image& layer, juce::Point<int> at, int alpha, juce::Image::BitmapData& into,
                             const juce::RectangleList<int>& areas)
{
    if (alpha <= 0)
        return;
    const juce::Image::BitmapData from (layer, juce::Image::BitmapData::readOnly);
    const auto placed = layer.getBounds() + at;
    for (const auto& region : areas)
    {
        const auto area = region.getIntersection (placed);
        if (area.isEmpty())
            continue;
        if (from.pixelFormat == juce::Image::ARGB && from.pixelStride == (int) sizeof (juce::PixelARGB))
        {
            // The framework blends without the extra alpha from 0xfe up.
            pixelRows::blendArgbOverRgb (into.getPixelPointer (area.getX(), area.getY()), into.lineStride,
                                         from.getPixelPointer (area.getX() - at.x, area.getY() - at.y), from.lineStride,
                                         area.getWidth(), area.getHeight(),
                                         alpha + 1 >= 0xfe ? 0x100u : (juce::uint32) alpha + 1);
            continue;
        }
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* to = reinterpret_cast<juce::PixelRGB*> (into.getPixelPointer (area.getX(), y));
            const auto* source = from.getPixelPointer (area.getX() - at.x, y - at.y);
            if (from.pixelFormat == juce::Image::RGB)
                blendRow<juce::PixelRGB> (to, source, from.pixelStride, area.getWidth(), alpha + 1);
            else
                blendRow<juce::PixelARGB> (to, source, from.pixelStride, area.getWidth(), alpha + 1);
        }
    }
}

const juce::Image& ViewFrame::piece (juce::Rectangle<int> area)
{
    for (auto& kept : pieces)
        if (kept.area == area)
        {
            kept.used = true;
            return kept.image;
        }
    pieces.push_back ({ area, frame.getClippedImage (area), true });
    return pieces.back().image;
}

void ViewFrame::end (juce::Graphics& g)
{
    context.reset();
    bits.reset();
    // Region by region, each copied once as its own piece of the frame under the window's clip (which
    // lies within the regions): the framework clips an image to the repainted areas over the image's
    // whole area, which for a piece much larger than what it covers costs far more than the copy itself.
    // A 512th of a pixel past the whole pixel, so rounding never puts the copy just short of it.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    for (const auto& region : regions)
        g.drawImageTransformed (piece (region),
                                juce::AffineTransform::translation ((float) region.getX(), (float) region.getY())
                                    .translated (1.0f / 512.0f, 1.0f / 512.0f)
                                    .scaled (1.0f / scale));

    // The pieces a paint did not use are let go once there are more than a few (the regions move with
    // what the views show), so the pieces kept stay few.
    if (pieces.size() > maxKeptPieces)
        pieces.erase (std::remove_if (pieces.begin(), pieces.end(), [] (const Piece& p) { return ! p.used; }),
                      pieces.end());
    for (auto& kept : pieces)
        kept.used = false;
}
