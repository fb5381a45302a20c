#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Stretches an opaque RGB image over the whole of another, sampling pixel centres bilinearly with the
// edges clamped, as the framework's medium resampling quality does, but many times faster than its
// general transformed-image path (the backdrop's wave layer is stretched 4x on every recompose).
//
// The filter is separable: each source row is stretched across once, then every destination row is a
// vertical blend of two stretched rows, a plain loop over bytes in 16-bit arithmetic that the compiler
// vectorises eight channels at a time (four destination rows between the same two source rows in one
// loop). Each pass rounds to whole channel values, which puts a pixel at
// most one level from an exact bilinear blend. The lookup tables and row buffers are kept: a stretch
// between same-sized images allocates nothing.
//
// Four times wider (the backdrop's usual case) the weights repeat every four pixels: each source row is
// then blended at the four weights in four byte loops that vectorise, and the four results are
// interleaved, the same bytes as the general across-stretch at a fraction of its cost.
class BilinearStretcher
{
public:
    // Both images RGB with packed 3-byte pixels; returns false (and draws nothing) otherwise.
    bool stretch (const juce::Image& source, juce::Image& destination);

private:
    struct Tap
    {
        int first, second; // source indices, clamped
        int weight;        // of the second, 0..256
    };

    // A source row stretched across to the destination's width.
    struct StretchedRow
    {
        std::vector<juce::uint8> channels;
        int sourceRow = -1;
    };

    void prepare (int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);
    static void makeTaps (std::vector<Tap>& taps, int sourceSize, int destinationSize);
    const StretchedRow& stretchedRow (const juce::Image::BitmapData& source, int row);
    bool hasFourfoldColumns() const noexcept;
    void stretchAcross (const juce::uint8* sourceLine, juce::uint8* out);
    void stretchAcrossFourfold (const juce::uint8* sourceLine, juce::uint8* out);
    static void blendDown (const juce::uint8* upper, const juce::uint8* lower, int lowerWeight, juce::uint8* out,
                           int count) noexcept;

    std::vector<Tap> columns, rows;
    StretchedRow kept[2]; // the two source rows the current destination row lies between
    // For a fourfold stretch across: a source row blended with its right-hand neighbour at each of
    // the four weights, one byte more than needed for the interleaving's 4-byte copies.
    std::vector<juce::uint8> phases[4];
    bool fourfold = false;
    int sourceWidth = 0, sourceHeight = 0;
};
