#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/PixelLayer.h"
#include "look/PixelLoops.h"

#include <memory>
#include <unordered_map>
#include <vector>

// What lies under the animated views: the window's composed backdrop, when its pixels are the screen's.
class BackdropPixels
{
public:
    virtual ~BackdropPixels() = default;

    // The backdrop as composed, its pixel (0, 0) at the views' parent's corner, when it lies on the
    // screen's pixels at this physical scale; otherwise an invalid image.
    virtual const juce::Image& pixelsAt (float physicalScale) const = 0;
    // Counts the backdrop's compositions, so what was composed over it can tell it is out of date.
    virtual uint32_t getCompositionCount() const noexcept = 0;
};

// Where an animated view paints. Over the window's backdrop lying on the screen's pixels, the view's paint
// is composed in a frame of its own at those pixels first (the backdrop under it copied in, its kept
// layers blended in plain loops, its shapes drawn through the frame's context) and laid into the window
// as one opaque image: each pixel reaches the window once instead of once per layer. Otherwise (no
// backdrop, or a window shrunk below the design size) everything goes straight into the window's context.
class ComposedFrame
{
public:
    // Starts a paint of `view`, laid on `grid`, through the window's context `g`. A layer lying straight on
    // the backdrop, `under` (kept, seldom changed), is composed with it once and kept so until either changes.
    void begin (juce::Graphics& g, const juce::Component& view, const PixelGrid& grid, const BackdropPixels* backdrop,
                const PixelLayer* under = nullptr);
    // The context to draw into, in the view's units.
    juce::Graphics& graphics() noexcept { return composing ? *context : *window; }
    bool isComposing() const noexcept { return composing; }

    // Lays a kept layer, or an image whose pixel (0, 0) is the grid's pixel `at`. A small image (a sprite) is
    // kept in the frame's layout the first time and laid from that while its owner holds it: it must not be
    // drawn on once laid.
    void lay (const PixelLayer& layer, float opacity = 1.0f);
    void lay (const juce::Image& image, juce::Point<int> at, float opacity = 1.0f);

    // Lays the frame into the window (when composing).
    void end();

    // The frame's pixel memory, for the memory figures.
    size_t imageBytes() const noexcept;

private:
    bool startComposing (const juce::Component& view, const BackdropPixels& backdrop, const PixelLayer* under);
    void findAreas (const juce::Component& view, juce::Rectangle<int> size);
    const juce::Image* keepBase (const juce::Image& backdrop, juce::Point<int> at, uint32_t compositions,
                                 const PixelLayer& under);

    juce::Graphics* window = nullptr;
    PixelGrid grid;
    juce::Image frame;              // the view's pixels, kept between paints
    juce::RectangleList<int> areas; // the frame's pixels this paint makes (the grid's pixels); kept
    // The backdrop under the view with the layer under the rest already on it, and what it was made from.
    juce::Image base;
    struct BaseKey
    {
        const PixelLayer* layer = nullptr;
        uint32_t generation = 0, compositions = 0;
        juce::Point<int> at;
        bool operator== (const BaseKey& other) const noexcept
        {
            return layer == other.layer && generation == other.generation && compositions == other.compositions
                && at == other.at;
        }
    } baseKey;
    // Each small image laid (a sprite), kept as its bytes while its owner keeps it; held here, so that
    // another image cannot take its place in memory meanwhile.
    struct LaidImage
    {
        juce::Image image;
        pixelLoops::KeptImage kept;
    };
    std::unordered_map<const juce::ImagePixelData*, LaidImage> laidImages;
    const pixelLoops::KeptImage* keptOf (const juce::Image& image);
    // Each layer laid, kept the same way once it has been laid unchanged a few times (a chord's name while it
    // fades), and let go when it changes. The image kept is held too: a layer swapped with another (the
    // chords' names kept for coming back) may count the same generation, never with the same image.
    struct LaidLayer
    {
        const PixelLayer* layer = nullptr;
        uint32_t generation = 0;
        juce::Image image;
        int unchangedLays = 0;
        bool taken = false;
        pixelLoops::KeptImage kept;
    };
    std::vector<LaidLayer> laidLayers;
    const pixelLoops::KeptImage* keptOf (const PixelLayer& layer);
    std::unique_ptr<juce::Graphics> context;
    bool composing = false;
};
