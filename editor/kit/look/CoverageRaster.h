#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/CoverageShades.h"

#include <array>
#include <cstdint>
#include <vector>

// Fills an outline straight into an image's pixels, each pixel taking the exact share of its area the
// outline covers, and blends a solid colour there as the framework's own fills do (the same coverage
// levels, the same pixel arithmetic). It skips what makes the framework's path fill costly for the thin
// moving lines and small marks redrawn on every frame: no path is built or flattened, no edge table is
// prepared over the clip's whole height, and nothing is allocated once the buffers have grown.
//
// Coverage is accumulated cell by cell (each edge adds the signed area it covers to its right in the
// cells it crosses; a running sum along a row gives each pixel's covered share), over the shape's own
// bounds.
class CoverageRaster
{
public:
    // Starts a shape whose pixels lie within `area` (target pixels); edges left of it count as running down
    // its left side, edges right of it change nothing inside it.
    void begin (juce::Rectangle<int> area);

    // One edge of the outline, in target pixels; the edges of a closed outline may come in any order.
    void addEdge (juce::Point<float> from, juce::Point<float> to);

    // A closed polygon through `count` points.
    void addPolygon (const juce::Point<float>* points, int count);

    // The outline of a stroke along a polyline whose direction turns gently from point to point: its
    // sides offset by half the thickness, meeting at mitred joints (at such gentle turns a rounded joint
    // differs by a sliver), cut square at both ends or rounded.
    void addMitredStroke (const juce::Point<float>* points, int count, float thickness, bool roundEnds = false);

    // The outline of a path (flattened as the framework flattens it), mapped by `transform`.
    void addPath (const juce::Path& path, const juce::AffineTransform& transform);

    // Blends `colour` (premultiplied) into the target over the shape's pixels inside `clip`, each pixel
    // at its coverage; the target's pixel (0, 0) is the shape's pixel `targetOrigin`. The target is RGB
    // or ARGB.
    void blendInto (juce::Image::BitmapData& target, juce::PixelARGB colour, juce::Rectangle<int> clip,
                    juce::Point<int> targetOrigin = {}) const;

    // The same with a colour for each row (a vertical gradient): rowColours[y] for the shape's row y.
    void blendInto (juce::Image::BitmapData& target, const juce::PixelARGB* rowColours,
                    juce::Rectangle<int> clip) const;

    juce::Rectangle<int> getArea() const noexcept { return area; }

    // Where edges go: the cells and marks of the area's rows, its sides and rows in 256ths of a pixel.
    struct EdgeGrid
    {
        int* lines;
        uint64_t* marks;
        size_t cellsPerRow, wordsPerRow;
        int left, right, top, height;
    };

private:
    EdgeGrid edgeGrid() noexcept;
    // The colour at every level, kept while shapes are blended in the same colour.
    const juce::PixelARGB* shadesOf (juce::PixelARGB colour) const noexcept;
    template <typename PixelType>
    void blendRows (juce::Image::BitmapData& target, const juce::PixelARGB* colours, int colourStep,
                    juce::Rectangle<int> clip, juce::Point<int> targetOrigin) const;

    juce::Rectangle<int> area;
    int stride = 0; // cells a row: the area's width and two more
    int wordsPerRow = 0;
    std::vector<int> cells;                // signed covered areas in 65536ths of a pixel, row by row
    std::vector<uint64_t> touched;         // a bit for each cell an edge reached, row by row
    std::vector<juce::Point<float>> sides; // scratch for stroke outlines, kept between shapes
    mutable coverageShades::ShadeTable shades;
};
