#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Where a view's pixels fall on the screen: the physical scale it is painted at, and how far past the
// pixel grid its corner lies (each part in [0, 1)).
struct PixelGrid
{
    float scale = 0.0f;
    juce::Point<float> offset;

    // The grid a view painted through g lies on: its position in its parent (the scaled content, whose
    // corner lies on a whole pixel) at g's physical scale.
    static PixelGrid of (juce::Graphics& g, const juce::Component& view);

    bool isValid() const noexcept { return scale > 0.0f; }
    bool operator== (const PixelGrid& other) const noexcept;
    bool operator!= (const PixelGrid& other) const noexcept { return ! operator== (other); }

    // View units to the grid's pixels, the view's corner at `offset`.
    juce::AffineTransform viewToPixels() const noexcept;
    // Draws an image whose pixel (0, 0) is the grid's pixel `at`, straight on whole pixels (a plain copy
    // or blend, no resampling), into g drawing in the view's units.
    void lay (juce::Graphics& g, const juce::Image& image, juce::Point<int> at, float opacity = 1.0f) const;
};

// A part of a view's picture kept as an image at the screen's pixels, drawn through a Graphics in the
// view's units and laid back on whole pixels: what it shows is what drawing it directly would show, at
// every scale, and laying it costs a copy.
class PixelLayer
{
public:
    // Makes the layer cover `area` (view units) on `grid`, all transparent.
    void prepare (const PixelGrid& grid, juce::Rectangle<float> area);
    void reset() { image = {}; }

    bool isValid() const noexcept { return image.isValid(); }
    bool isOn (const PixelGrid& other) const noexcept { return image.isValid() && grid == other; }
    const PixelGrid& getGrid() const noexcept { return grid; }
    // The grid's pixel that is the layer's (0, 0).
    juce::Point<int> getOrigin() const noexcept { return origin; }
    // Counts the layer's changes through prepare, draw and copyFrom, so what was composed from it can tell
    // it is out of date.
    uint32_t getGeneration() const noexcept { return generation; }
    juce::Image& getImage() noexcept { return image; }
    const juce::Image& getImage() const noexcept { return image; }

    // View units to the layer's pixels.
    juce::AffineTransform viewToPixels() const noexcept;
    // The layer's pixels under a view area, grown by one for the edges' smoothing.
    juce::Rectangle<int> pixelsUnder (juce::Rectangle<float> area) const;

    // A context drawing into the layer in the view's units, clipped to some of its pixels when given.
    std::unique_ptr<juce::Graphics> draw (const juce::RectangleList<int>* pixels = nullptr);
    // Puts the pixels of `from` (a layer of the same grid and area) back over these.
    void copyFrom (const PixelLayer& from, const juce::RectangleList<int>& pixels);

    // Lays the layer into g, drawing in the view's units.
    void paint (juce::Graphics& g, float opacity = 1.0f) const;

private:
    juce::Image image;
    PixelGrid grid;
    juce::Point<int> origin; // the grid's pixel that is the layer's (0, 0)
    uint32_t generation = 0;
};
