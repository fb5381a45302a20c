/*
 * Stores the non-transparent pixels of an ARGB image as horizontal runs and blends them over a
 * target later. keep scans rows top to bottom, so runs stay sorted by y. layInto relies on that
 * order to binary-search the first row each area touches, then clips each run to the area and
 * blends its stored colours.
 */
#include "KeptPixels.h"

#include "look/PixelRows.h"

#include <algorithm>

void KeptPixels::keep (const juce::Image& image, juce::Point<int> origin)
{
    runs.clear();
    pixels.clear();
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    jassert (from.pixelFormat == juce::Image::ARGB);
    for (int y = 0; y < from.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
        for (int x = 0; x < from.width;)
        {
            // Only fully transparent pixels are skipped; any pixel with nonzero alpha starts or
            // extends a run.
            if (line[x].getAlpha() == 0)
            {
                ++x;
                continue;
            }
            // first is the index in pixels of the run's first colour, so each run's colours form
            // one contiguous slice. For example, a row of 3 covered pixels found after 10 already
            // kept gives first 10 and count 3.
            Run run { origin.x + x, origin.y + y, 0, (int) pixels.size() };
            for (; x < from.width && line[x].getAlpha() != 0; ++x, ++run.count)
                pixels.push_back (line[x]);
            runs.push_back (run);
        }
    }
    runs.shrink_to_fit();
    pixels.shrink_to_fit();
}

void KeptPixels::layInto (juce::Image::BitmapData& target, const juce::RectangleList<int>& areas) const
{
    jassert (target.pixelFormat == juce::Image::ARGB);
    const juce::Rectangle<int> everywhere (target.width, target.height);
    for (const auto& piece : areas)
    {
        const auto area = piece.getIntersection (everywhere);
        if (area.isEmpty())
            continue;
        auto run =
            std::lower_bound (runs.begin(), runs.end(), area.getY(), [] (const Run& r, int y) { return r.y < y; });
        for (; run != runs.end() && run->y < area.getBottom(); ++run)
        {
            const int start = juce::jmax (run->x, area.getX()), end = juce::jmin (run->x + run->count, area.getRight());
            if (start >= end)
                continue;
            auto* to = reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (start, run->y));
            const auto* from = pixels.data() + run->first + (start - run->x);
            // The framework's blend of an image's pixel over another at full opacity.
            pixelRows::blendArgbOverArgb (to, from, end - start);
        }
    }
}
