#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Stretches an opaque RGB image over the whole of another, sampling pixel centres bilinearly with the
// edges clamped, as the framework's medium resampling quality does, but several times faster than its
// general transformed-image path (the backdrop's wave layer is stretched 4x on every recompose). The
// lookup tables and the row buffer are kept, so a stretch between same-sized images allocates nothing.
class BilinearStretcher
{
public:
    // Both images RGB; returns false (and draws nothing) otherwise.
    bool stretch (const juce::Image& source, juce::Image& destination);

private:
    struct Tap
    {
        int first, second; // source indices, clamped
        int weight;        // of the second, 0..256
    };

    void prepare (int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);
    static void makeTaps (std::vector<Tap>& taps, int sourceSize, int destinationSize);
    void blendRows (const juce::Image::BitmapData& source, const Tap& tap);
    void writeRow (juce::uint8* line, int pixelStride) const;

    std::vector<Tap> columns, rows;
    std::vector<int> blended; // one source row, blended vertically, 3 channels x 256
    int sourceWidth = 0, sourceHeight = 0;
};
