#include "look/ComposedFrame.h"

#include "look/PixelLoops.h"

#include <algorithm>
#include <cmath>

namespace
{
// The frame is made only in the tiles of the view (in its units) that the window's clip reaches.
constexpr int tileSize = 16;
// The largest image kept as bytes for laying (a bubble, a held key's mark).
constexpr int maxSpritePixels = 96 * 96;
// A layer laid unchanged this many times is kept the same way, when it has at most this many pixels.
constexpr int laysBeforeKeeping = 4, maxKeptLayerPixels = 48 * 1024;

int opacityToAlpha (float opacity)
{
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, opacity)).getAlpha();
}
} // namespace

void ComposedFrame::begin (juce::Graphics& g, const juce::Component& view, const PixelGrid& onGrid,
                           const BackdropPixels* backdrop, const PixelLayer* under)
{
    window = &g;
    grid = onGrid;
    // The images laid before that only this frame still holds are gone from their owners.
    for (auto image = laidImages.begin(); image != laidImages.end();)
        if (image->second.image.getPixelData()->getReferenceCount() <= 1)
            image = laidImages.erase (image);
        else
            ++image;
    context.reset();
    composing = backdrop != nullptr && grid.isValid() && startComposing (view, *backdrop, under);
    if (! composing && under != nullptr)
        under->paint (g);
}

bool ComposedFrame::startComposing (const juce::Component& view, const BackdropPixels& backdropPixels,
                                    const PixelLayer* under)
{
    const auto& backdrop = backdropPixels.pixelsAt (grid.scale);
    if (! backdrop.isValid() || backdrop.getFormat() != juce::Image::RGB)
        return false;

    // The frame covers the view's pixels; the grid's pixel (0, 0) is the one its corner falls in.
    const auto viewPixels =
        view.getLocalBounds().toFloat().transformedBy (grid.viewToPixels()).getSmallestIntegerContainer();
    const auto size = juce::Rectangle<int> (viewPixels.getRight(), viewPixels.getBottom());
    if (size.isEmpty())
        return false;
    if (! frame.isValid() || frame.getBounds() != size)
        frame = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);

    findAreas (view, size);
    if (areas.isEmpty())
        return false;

    // The backdrop's pixel under the grid's (0, 0): the view's corner on the parent's pixels, less the part
    // of a pixel the grid is offset by.
    const auto corner = view.getPosition().toFloat() * grid.scale - grid.offset;
    const juce::Point<int> at { juce::roundToInt (corner.x), juce::roundToInt (corner.y) };
    if (! backdrop.getBounds().contains (size + at))
        return false;
    const auto* kept = under != nullptr && under->isOn (grid)
                         ? keepBase (backdrop, at, backdropPixels.getCompositionCount(), *under)
                         : nullptr;
    for (const auto& area : areas)
        if (kept != nullptr)
            pixelLoops::copyPixels (*kept, area, frame, area.getPosition());
        else
            pixelLoops::copyPixels (backdrop, area + at, frame, area.getPosition());
    if (under != nullptr && kept == nullptr)
        lay (*under);

    context = std::make_unique<juce::Graphics> (frame);
    context->reduceClipRegion (areas);
    context->addTransform (grid.viewToPixels());
    return true;
}

const juce::Image* ComposedFrame::keepBase (const juce::Image& backdrop, juce::Point<int> at, uint32_t compositions,
                                            const PixelLayer& under)
{
    const BaseKey key { &under, under.getGeneration(), compositions, at };
    if (base.isValid() && base.getBounds() == frame.getBounds() && key == baseKey)
        return &base;
    if (! base.isValid() || base.getBounds() != frame.getBounds())
        base = juce::Image (juce::Image::RGB, frame.getWidth(), frame.getHeight(), false);
    pixelLoops::copyPixels (backdrop, base.getBounds() + at, base, {});
    pixelLoops::blendArgbOverRgb (under.getImage(), base, under.getOrigin(), base.getBounds());
    baseKey = key;
    return &base;
}

void ComposedFrame::findAreas (const juce::Component& view, juce::Rectangle<int> size)
{
    // The window's clip is a list of rectangles the framework does not hand out; asking which tiles it
    // reaches finds them closely enough. A tile is asked about and made a unit wider all round, so a pixel a tile's edge
    // crosses is made whichever tile the window counts it in.
    areas.clear();
    const auto clip = window->getClipBounds().getIntersection (view.getLocalBounds());
    const auto toPixels = grid.viewToPixels();
    for (int top = clip.getY(); top < clip.getBottom(); top += tileSize)
    {
        int runStart = -1;
        const auto addRun = [&] (int left, int right) {
            const auto run = juce::Rectangle<int>::leftTopRightBottom (left, top, right, top + tileSize).expanded (1);
            areas.add (run.toFloat().transformedBy (toPixels).getSmallestIntegerContainer().getIntersection (size));
        };
        for (int left = clip.getX(); left < clip.getRight(); left += tileSize)
        {
            const bool reached =
                window->clipRegionIntersects (juce::Rectangle<int> (left, top, tileSize, tileSize).expanded (1));
            if (reached && runStart < 0)
                runStart = left;
            else if (! reached && runStart >= 0)
            {
                addRun (runStart, left);
                runStart = -1;
            }
        }
        if (runStart >= 0)
            addRun (runStart, clip.getRight());
    }
    areas.consolidate();
}

void ComposedFrame::lay (const PixelLayer& layer, float opacity)
{
    if (! composing)
    {
        layer.paint (*window, opacity);
        return;
    }
    const auto* kept = keptOf (layer);
    for (const auto& area : areas)
        if (kept == nullptr || ! kept->blendOver (frame, layer.getOrigin(), area, opacityToAlpha (opacity)))
            pixelLoops::blendArgbOverRgb (layer.getImage(), frame, layer.getOrigin(), area, opacityToAlpha (opacity));
}

const pixelLoops::KeptImage* ComposedFrame::keptOf (const PixelLayer& layer)
{
    auto laid =
        std::find_if (laidLayers.begin(), laidLayers.end(), [&] (const LaidLayer& l) { return l.layer == &layer; });
    if (laid == laidLayers.end())
    {
        laidLayers.emplace_back();
        laid = laidLayers.end() - 1;
        laid->layer = &layer;
        laid->generation = layer.getGeneration();
    }
    // A layer mended on most ticks (the keys while notes stream) would be taken again as often as it is
    // laid: only one that stays is kept, and only a small one, for the memory.
    if (laid->generation != layer.getGeneration()
        || (laid->taken && laid->image.getPixelData() != layer.getImage().getPixelData()))
    {
        laid->generation = layer.getGeneration();
        laid->image = {};
        laid->unchangedLays = 0;
        laid->taken = false;
        laid->kept = {};
    }
    else if (! laid->taken && ++laid->unchangedLays >= laysBeforeKeeping
             && layer.getImage().getWidth() * layer.getImage().getHeight() <= maxKeptLayerPixels)
    {
        laid->taken = laid->kept.take (layer.getImage());
        laid->image = layer.getImage();
    }
    return laid->taken ? &laid->kept : nullptr;
}

void ComposedFrame::lay (const juce::Image& image, juce::Point<int> at, float opacity)
{
    if (! composing)
    {
        grid.lay (*window, image, at, opacity);
        return;
    }
    const auto* kept = keptOf (image);
    for (const auto& area : areas)
        if (kept == nullptr || ! kept->blendOver (frame, at, area, opacityToAlpha (opacity)))
            pixelLoops::blendArgbOverRgb (image, frame, at, area, opacityToAlpha (opacity));
}

const pixelLoops::KeptImage* ComposedFrame::keptOf (const juce::Image& image)
{
    // Only sprites: a large image's bytes would cost more memory than its blend saves time.
    if (! image.isValid() || image.getWidth() * image.getHeight() > maxSpritePixels)
        return nullptr;
    const auto found = laidImages.try_emplace (image.getPixelData());
    auto& sprite = found.first->second;
    if (found.second)
    {
        sprite.image = image;
        sprite.kept.take (image);
    }
    return &sprite.kept;
}

void ComposedFrame::end()
{
    if (! composing)
        return;
    context.reset();
    composing = false;
    grid.lay (*window, frame, {});
}

size_t ComposedFrame::imageBytes() const noexcept
{
    const auto bytes = [] (const juce::Image& image) -> size_t {
        if (! image.isValid())
            return 0;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        return (size_t) data.lineStride * (size_t) image.getHeight();
    };
    size_t sprites = 0;
    for (const auto& image : laidImages)
        sprites += image.second.kept.bytes();
    for (const auto& layer : laidLayers)
        sprites += layer.kept.bytes();
    return bytes (frame) + bytes (base) + sprites;
}
