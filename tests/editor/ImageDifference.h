#pragma once

// The largest difference of any channel between two images over an area (the whole of `a` when the
// area is empty), outside `skip`: how partial repaints are held to a fresh whole picture.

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
