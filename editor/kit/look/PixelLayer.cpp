/*
 * Paints part of a view at physical pixel resolution and lays it back without resampling.
 * PixelGrid::of reads g's physical scale and the fractional part of the view's scaled corner.
 * PixelLayer::prepare fits an ARGB image over an area on that grid. draw hands out a context
 * mapping view units onto it, and paint lays it back through the inverse mapping. prepare must run
 * before draw, copyFrom or paint. Each change bumps the generation counter.
 */
#include "look/PixelLayer.h"

#include "look/PixelLoops.h"

#include <cmath>

namespace
{
// A scale or offset change smaller than this keeps what was drawn for it.
constexpr float gridTolerance = 1.0e-3f;
} // namespace

PixelGrid PixelGrid::of (juce::Graphics& g, const juce::Component& view)
{
    // A non-finite, zero or negative scale falls back to 1.
    const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    PixelGrid grid;
    grid.scale = std::isfinite (physical) && physical > 0.0f ? physical : 1.0f;
    const auto corner = view.getPosition().toFloat() * grid.scale;
    // Only the fraction past the pixel grid is kept. For example, x = 13 at scale 1.5 gives 19.5,
    // so offset.x = 0.5.
    grid.offset = { corner.x - std::floor (corner.x), corner.y - std::floor (corner.y) };
    // Within a hair of the next pixel is on it.
    if (grid.offset.x > 1.0f - gridTolerance)
        grid.offset.x = 0.0f;
    if (grid.offset.y > 1.0f - gridTolerance)
        grid.offset.y = 0.0f;
    return grid;
}

bool PixelGrid::operator== (const PixelGrid& other) const noexcept
{
    // Each part is compared within the tolerance, so grids that differ only by float noise count
    // as the same and keep the layer's pixels.
    return std::abs (scale - other.scale) <= gridTolerance && std::abs (offset.x - other.offset.x) <= gridTolerance
        && std::abs (offset.y - other.offset.y) <= gridTolerance;
}

juce::AffineTransform PixelGrid::viewToPixels() const noexcept
{
    return juce::AffineTransform::scale (scale).translated (offset);
}

void PixelGrid::lay (juce::Graphics& g, const juce::Image& image, juce::Point<int> at, float opacity) const
{
    if (! image.isValid() || ! isValid())
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    // The placement is a whole number of pixels: the low quality rounds it rather than resampling.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (opacity);
    // The inverse of viewToPixels with the origin added: the image's pixel (0, 0) lands at view
    // point (at − offset) / scale.
    g.drawImageTransformed (image, juce::AffineTransform::translation (at.toFloat() - offset).scaled (1.0f / scale));
}

void PixelLayer::prepare (const PixelGrid& onGrid, juce::Rectangle<float> area)
{
    grid = onGrid;
    ++generation;
    // The area is rounded outward to whole pixels, and its top-left becomes the origin. A width or
    // height of zero is raised to 1, so even an empty area leaves a valid image.
    const auto pixels = area.transformedBy (grid.viewToPixels()).getSmallestIntegerContainer();
    origin = pixels.getPosition();
    const int width = juce::jmax (1, pixels.getWidth()), height = juce::jmax (1, pixels.getHeight());
    // An image of the same size is cleared in place rather than reallocated. Only the size is
    // compared, so a new origin keeps the image too.
    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, width, height, true);
}

juce::AffineTransform PixelLayer::viewToPixels() const noexcept
{
    // The grid's mapping shifted by −origin, so the layer's pixel (0, 0) is the grid's pixel at
    // origin.
    return grid.viewToPixels().translated (-origin.toFloat());
}

juce::Rectangle<int> PixelLayer::pixelsUnder (juce::Rectangle<float> area) const
{
    // The one-pixel growth covers edge smoothing that spills past the area. The result is clipped
    // to the image, so it can be empty.
    return area.transformedBy (viewToPixels())
        .getSmallestIntegerContainer()
        .expanded (1)
        .getIntersection (image.getBounds());
}

std::unique_ptr<juce::Graphics> PixelLayer::draw (const juce::RectangleList<int>* pixels)
{
    // Counted when the context is handed out, since the caller draws through it afterwards.
    ++generation;
    auto g = std::make_unique<juce::Graphics> (image);
    if (pixels != nullptr)
        g->reduceClipRegion (*pixels);
    g->addTransform (viewToPixels());
    return g;
}

void PixelLayer::copyFrom (const PixelLayer& from, const juce::RectangleList<int>& pixels)
{
    ++generation;
    // Row copies: the framework would blend every pixel, and clip the image to the list line by line.
    for (const auto& area : pixels)
        pixelLoops::copyArea (from.image, image, area.getIntersection (image.getBounds()));
}

void PixelLayer::paint (juce::Graphics& g, float opacity) const
{
    grid.lay (g, image, origin, opacity);
}
