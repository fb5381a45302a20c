#pragma once

#include <juce_graphics/juce_graphics.h>

#include "look/CoverageShades.h"

#include <array>
#include <vector>

// Fills a faint, thin, gently sloping stroke straight into pixels, column by column: in each pixel column
// the stroke's two sides are taken at the column's centre and each pixel gets the share of its height
// between them. No edges are stepped and no coverage is summed along rows, so it costs a few operations
// a pixel it reaches. Against the exact covered area a pixel is off by at most an eighth of the slope
// (where a side crosses a row's boundary inside the column): for lines no steeper than about 0.4 that
// is a few levels of 256, which a faint colour turns into a level or less of the picture. The stroke's
// sides and ends are those of CoverageRaster::addMitredStroke (mitred joints, square ends); the columns
// an end cuts through are taken at several points across them. Colours are blended as the framework's
// fills blend them (the same coverage levels, the same pixel arithmetic).
class ColumnStroke
{
public:
    // A stroke along a polyline running left to right whose direction turns gently, in target pixels.
    // Only the pixels inside `within` are prepared, and only those can be blended.
    void set (const juce::Point<float>* points, int count, float thickness, juce::Rectangle<int> within);

    // The pixels the stroke may reach, inside the area it was set within.
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }

    // Blends `colour` (premultiplied) into the target over the stroke's pixels inside `clip`, each pixel at
    // its coverage; the target's pixel (0, 0) is the stroke's pixel `targetOrigin`. The target is RGB or
    // ARGB.
    void blendInto (juce::Image::BitmapData& target, juce::PixelARGB colour, juce::Rectangle<int> clip,
                    juce::Point<int> targetOrigin = {}) const;

private:
    // Where the stroke crosses a column: its top and bottom, empty where top >= bottom.
    struct Span
    {
        float top = 0.0f, bottom = 0.0f;
    };

    Span spanAt (float x) const noexcept;
    const juce::PixelARGB* shadesOf (juce::PixelARGB colour) const noexcept;
    template <typename PixelType>
    void blendColumns (juce::Image::BitmapData& target, juce::Rectangle<int> clip, juce::Point<int> targetOrigin,
                       const juce::PixelARGB* shades) const;
    template <typename PixelType, typename Blend>
    void blendColumns (juce::Image::BitmapData& target, juce::Rectangle<int> clip, juce::Point<int> targetOrigin,
                       const juce::PixelARGB* shades, Blend blend) const;

    // The outline's upper and lower boundaries, left to right (a slanted end belongs to the one it bounds).
    std::vector<juce::Point<float>> upper, lower;
    // A column both sides cross whole: its rows from `first` to `last` (the first and last in part, at
    // their levels; those between in full), worked out once for every region it is blended into.
    struct Column
    {
        int first = 0, last = -1;
        int topLevel = 0, bottomLevel = 0;
    };
    static Column columnBetween (int top, int bottom) noexcept;
    void addEndColumn (int x);

    // A column an end cuts through: the levels of its rows from `first` on, kept in `endLevels`.
    struct EndColumn
    {
        int x = 0, first = 0, rows = 0;
        size_t levels = 0;
    };

    // The columns both sides cross whole, from `firstWhole` on.
    std::vector<Column> columns;
    std::vector<float> tops, bottoms; // scratch for the columns' heights
    std::vector<EndColumn> endColumns;
    std::vector<juce::uint8> endLevels;
    int firstWhole = 0, wholeColumns = 0;
    juce::Rectangle<int> bounds;
    mutable coverageShades::ShadeTable shades;
    // What each value of each channel becomes under the full colour.
    struct FullShade
    {
        std::array<juce::uint8, 256> alpha, red, green, blue;
    };
    mutable FullShade fullShade;
};
