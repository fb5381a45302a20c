#include "look/WaveLayer.h"

#include "look/DrawingHelpers.h"
#include "look/RgbSpanBlend.h"

#include <cmath>

namespace
{
// The framework places a gradient's table on pixel centres, 4096ths of an entry a pixel apart.
constexpr int tableScaleBits = 12;

juce::AffineTransform designToPixels (const juce::Image& image)
{
    return juce::AffineTransform::scale ((float) image.getWidth() / (float) designWidth,
                                         (float) image.getHeight() / (float) designHeight);
}

// The first row a band's outline covers whole, from its left edge to its right, down to the image's
// bottom (the outline: the bottom left corner, the top edge left to right, the bottom right corner):
// the row under the top edge's lowest point. The image's height when there is none.
int firstWholeRow (const std::vector<juce::Point<float>>& outline, int width, int height)
{
    // A bottom this close to the image's covers its last row at the full level all the same.
    constexpr float bottomTolerance = 1.0f / 1024.0f;
    if (outline.size() < 3 || outline.front().x > 0.0f || outline.back().x < (float) width
        || outline.front().y < (float) height - bottomTolerance || outline.back().y < (float) height - bottomTolerance)
        return height;

    float lowest = 0.0f;
    for (size_t i = 1; i + 1 < outline.size(); ++i)
        lowest = std::max (lowest, outline[i].y);
    return juce::jlimit (0, height, (int) std::ceil (lowest));
}

// As the framework's fills map a gradient: the pixels' centres, so half a pixel back.
juce::AffineTransform gradientTransform (const juce::AffineTransform& toPixels)
{
    return toPixels.translated (-0.5f, -0.5f);
}
} // namespace

bool WaveLayer::draw (juce::Image& image, float time)
{
    if (! image.isValid() || image.getFormat() != juce::Image::RGB || ! std::isfinite (time))
        return false;

    const auto toPixels = designToPixels (image);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // The background: one colour a row.
    gradientRows (wavesLook::backgroundTop, 0.0f, wavesLook::backgroundBottom, (float) designHeight, toPixels,
                  pixels.height, rowColours);
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* row = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
        const auto colour = rowColours[(size_t) y];
        for (int x = 0; x < pixels.width; ++x)
            row[x].set (colour);
    }

    drawGlow (pixels, toPixels, time);
    for (int band = 0; band < wavesLook::numBands; ++band)
        drawBand (pixels, toPixels, band, time);
    return true;
}

void WaveLayer::gradientRows (juce::Colour top, float topY, juce::Colour bottom, float bottomY,
                              const juce::AffineTransform& toPixels, int rows, std::vector<juce::PixelARGB>& out)
{
    const juce::ColourGradient gradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false);
    const auto transform = gradientTransform (toPixels);
    const int entries = gradient.createLookupTable (transform, table);

    // The framework's linear gradient along y, from its transformed end points (it reads one entry past
    // the table for pixels beyond the end: that is the last colour).
    const auto p1 = gradient.point1.transformedBy (transform);
    const auto p2 = gradient.point2.transformedBy (transform);
    const int scale = juce::roundToInt ((double) ((int64_t) entries << tableScaleBits) / (double) (p2.y - p1.y));
    const int start = juce::roundToInt (p1.y * (float) scale);

    out.resize ((size_t) rows);
    for (int y = 0; y < rows; ++y)
    {
        const int index = juce::jlimit (0, entries, (y * scale - start) >> tableScaleBits);
        out[(size_t) y] = table[juce::jmin (index, entries - 1)];
    }
}

void WaveLayer::drawGlow (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels, float time)
{
    // A radial gradient in the design's units, met pixel by pixel through the inverse mapping; beyond its
    // radius it is fully transparent, so only pixels inside it change.
    const auto centre = wavesLook::glowCentre ((float) designWidth, time);
    const auto edge = wavesLook::glowEdge (centre);
    const juce::ColourGradient gradient (wavesLook::glowInner, centre, wavesLook::glowOuter, edge, true);
    const auto transform = gradientTransform (toPixels);
    const int entries = gradient.createLookupTable (transform, table);
    const auto inverse = transform.inverted();
    const double maxDistance = (double) centre.getDistanceSquaredFrom (edge);
    const double invScale = entries / std::sqrt (maxDistance);

    // Rows and columns the circle reaches.
    const auto reach =
        juce::Rectangle<float> (2.0f * std::sqrt ((float) maxDistance), 2.0f * std::sqrt ((float) maxDistance))
            .withCentre (centre)
            .transformedBy (toPixels)
            .getSmallestIntegerContainer()
            .expanded (1)
            .getIntersection ({ pixels.width, pixels.height });

    for (int y = reach.getY(); y < reach.getBottom(); ++y)
    {
        const double lineX = inverse.mat01 * (float) y + inverse.mat02 - centre.x;
        const double lineY = inverse.mat11 * (float) y + inverse.mat12 - centre.y;
        auto* row = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
        for (int x = reach.getX(); x < reach.getRight(); ++x)
        {
            const double dy = inverse.mat10 * (float) x + lineY;
            const double dx = inverse.mat00 * (float) x + lineX;
            const double distance = dx * dx + dy * dy;
            if (distance >= maxDistance)
                continue;
            const int index = juce::jmin (entries - 1, juce::roundToInt (std::sqrt (distance) * invScale));
            row[x].blend (table[index]);
        }
    }
}

void WaveLayer::drawBand (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels, int index, float time)
{
    const float width = (float) designWidth, bottom = (float) designHeight;
    const auto band = wavesLook::band (index, bottom, time);

    // The outline as drawWaves builds it: along the bottom, up the waves sampled every 8 units, and back.
    outline.clear();
    outline.push_back (juce::Point<float> (0.0f, bottom).transformedBy (toPixels));
    for (int step = 0;; ++step)
    {
        const float x = 8.0f * (float) step;
        if (x > width + 8.0f)
            break;
        outline.push_back (juce::Point<float> (x, band.yAt (x)).transformedBy (toPixels));
    }
    outline.push_back (juce::Point<float> (width + 8.0f, bottom).transformedBy (toPixels));

    gradientRows (wavesLook::bandTop, band.gradientTop(), wavesLook::bandBottom, bottom, toPixels, pixels.height,
                  rowColours);

    // Only the rows the top edge crosses need coverage; below them each row takes its colour whole.
    const auto wholeFrom = pixels.pixelStride == (int) rgbSpan::channels
                             ? firstWholeRow (outline, pixels.width, pixels.height)
                             : pixels.height;
    const auto crossed = juce::Rectangle<int> (pixels.width, wholeFrom);
    if (! crossed.isEmpty())
    {
        raster.begin (crossed);
        raster.addPolygon (outline.data(), (int) outline.size());
        raster.blendInto (pixels, rowColours.data(), crossed);
    }

    for (int y = wholeFrom; y < pixels.height; ++y)
    {
        const auto colour = rowColours[(size_t) y];
        if (colour.getNativeARGB() == 0)
            continue; // nothing to add, every channel kept whole
        juce::PixelRGB bytes;
        bytes.set (colour);
        rgbSpan::blend (pixels.getLinePointer (y), (size_t) pixels.width, reinterpret_cast<const juce::uint8*> (&bytes),
                        colour.getAlpha());
    }
}
