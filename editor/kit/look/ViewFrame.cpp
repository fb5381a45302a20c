#include "look/ViewFrame.h"

#include <cmath>
#include <cstring>

namespace
{
// The size of the squares the frame is composed in where the window repaints something.
constexpr int regionCell = 16;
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
    if (extraAlpha >= 0xfe)
    {
        if constexpr (std::is_same_v<SourcePixel, juce::PixelRGB>)
        {
            std::memcpy ((void*) to, from, (size_t) count * sizeof (juce::PixelRGB));
        }
        else
        {
            for (int i = 0; i < count; ++i, ++to, from += sourceStride)
            {
                const auto& source = *reinterpret_cast<const SourcePixel*> (from);
                const auto alpha = source.getAlpha();
                if (alpha == 255)
                    to->set (source);
                else if (alpha != 0)
                    to->blend (source);
            }
        }
        return;
    }

    for (int i = 0; i < count; ++i, ++to, from += sourceStride)
    {
        const auto& source = *reinterpret_cast<const SourcePixel*> (from);
        if (source.getAlpha() != 0)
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
                       const juce::Image* bedLayer, int bedVersion)
{
    const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! canFrame (underlay, view.getBounds(), physical))
        return false;

    scale = physical;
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
    else
    {
        copyPixels (backdrop, corner, *bits, regions);
    }
    return true;
}

void ViewFrame::makeFrame (int width, int height)
{
    frame = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    bands.clear();
    for (int y = 0; y < height; y += regionCell)
        bands.push_back (frame.getClippedImage ({ 0, y, width, juce::jmin (regionCell, height - y) }));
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

void ViewFrame::findRegions (juce::Graphics& g)
{
    regions.clear();
    const auto toView = juce::AffineTransform::scale (1.0f / scale);
    const auto clip = g.getClipBounds()
                          .toFloat()
                          .transformedBy (juce::AffineTransform::scale (scale))
                          .getSmallestIntegerContainer()
                          .getIntersection (frame.getBounds());

    // Square by square, as few as cover the repainted areas; each row of squares in runs.
    for (int y = clip.getY(); y < clip.getBottom(); y += regionCell)
    {
        int runStart = -1;
        const int rowHeight = juce::jmin (regionCell, clip.getBottom() - y);
        for (int x = clip.getX();; x += regionCell)
        {
            const juce::Rectangle<int> cell (x, y, juce::jmin (regionCell, clip.getRight() - x), rowHeight);
            const bool reached =
                x < clip.getRight()
                && g.clipRegionIntersects (cell.toFloat().transformedBy (toView).getSmallestIntegerContainer());
            if (reached && runStart < 0)
                runStart = x;
            if (! reached && runStart >= 0)
            {
                regions.addWithoutMerging ({ runStart, y, juce::jmin (x, clip.getRight()) - runStart, rowHeight });
                runStart = -1;
            }
            if (x >= clip.getRight())
                break;
        }
    }
    regionBounds = regions.getBounds();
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

void ViewFrame::blendLayer (const juce::Image& layer, juce::Point<float> origin, float layerScale, float opacity)
{
    if (! layer.isValid() || regions.isEmpty())
        return;
    const auto at = origin * scale;
    if (std::abs (layerScale - scale) < wholePixelTolerance && isWhole (at.x) && isWhole (at.y))
    {
        blendPixels (layer, at.roundToInt(), opacityAlpha (opacity), *bits, regions);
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

void ViewFrame::end (juce::Graphics& g)
{
    context.reset();
    bits.reset();
    // Band by band, each band the composed regions reach copied once under the window's clip (which lies
    // within those regions): the framework clips an image to the repainted areas over the image's whole
    // height, which for many small areas costs far more than the copy itself. A 512th of a pixel past the
    // whole pixel, so rounding never puts the copy just short of it.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    int nextBand = 0;
    for (const auto& region : regions)
    {
        const int lastBand = (region.getBottom() - 1) / regionCell;
        for (int band = juce::jmax (nextBand, region.getY() / regionCell); band <= lastBand; ++band)
            g.drawImageTransformed (bands[(size_t) band],
                                    juce::AffineTransform::translation (0.0f, (float) (band * regionCell))
                                        .translated (1.0f / 512.0f, 1.0f / 512.0f)
                                        .scaled (1.0f / scale));
        nextBand = juce::jmax (nextBand, lastBand + 1);
    }
}
