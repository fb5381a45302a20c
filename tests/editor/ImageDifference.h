#pragma once

// How two pictures of the window are held to each other: the largest difference of any channel, and
// the longest line of differing pixels (a seam or a shifted edge, where a lone pixel is not).

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>

inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area = {},
                              juce::Rectangle<int> skip = {})
{
    if (area.isEmpty())
        area = a.getBounds();
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (skip.contains (x, y))
                continue;
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return largest;
}

// The longest run of neighbouring pixels, along a row or down a column of the area, in which two pictures
// differ by more than `tolerance` in some channel.
inline int longestDifferingRun (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    const auto differs = [&] (int x, int y) {
        const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
        return std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
            || std::abs (p.getBlue() - q.getBlue()) > tolerance;
    };
    int longest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(), run = 0; x < area.getRight(); ++x)
            longest = std::max (longest, run = differs (x, y) ? run + 1 : 0);
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(), run = 0; y < area.getBottom(); ++y)
            longest = std::max (longest, run = differs (x, y) ? run + 1 : 0);
    return longest;
}
