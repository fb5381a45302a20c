#include "PremultipliedOverlay.h"

#include <algorithm>

namespace
{
constexpr int channelsPerPixel = 3;
constexpr int rowBytesPerPixel = channelsPerPixel + 1;
} // namespace

void PremultipliedOverlay::capture (const juce::Image& layer)
{
    clear();

    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB)
        return;

    width = layer.getWidth();
    height = layer.getHeight();
    pixels.resize ((size_t) width * (size_t) height * rowBytesPerPixel);
    spans.resize ((size_t) height);
    inverseAlpha.resize ((size_t) width * channelsPerPixel);

    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
        captureRow (source, y);
}

void PremultipliedOverlay::captureRow (const juce::Image::BitmapData& source, int y)
{
    auto* colour = pixels.data() + (size_t) y * (size_t) width * rowBytesPerPixel;
    auto* alpha = colour + (size_t) width * channelsPerPixel;
    int first = width, end = 0;

    for (int x = 0; x < width; ++x)
    {
        const auto& pixel = *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
        // Written through the destination's own pixel type, so the bytes land in its order.
        reinterpret_cast<juce::PixelRGB*> (colour + x * channelsPerPixel)
            ->setARGB (255, pixel.getRed(), pixel.getGreen(), pixel.getBlue());
        alpha[x] = pixel.getAlpha();

        if (alpha[x] != 0)
        {
            first = std::min (first, x);
            end = x + 1;
        }
    }

    spans[(size_t) y] = { first, end };
}

bool PremultipliedOverlay::blendOver (juce::Image& destination)
{
    if (isEmpty() || ! destination.isValid() || destination.getFormat() != juce::Image::RGB
        || destination.getWidth() != width || destination.getHeight() != height)
        return false;

    juce::Image::BitmapData data (destination, juce::Image::BitmapData::readWrite);

    if (data.pixelStride != channelsPerPixel)
        return false;

    for (int y = 0; y < height; ++y)
        blendRow (y, data.getLinePointer (y));

    return true;
}

void PremultipliedOverlay::blendRow (int y, juce::uint8* line)
{
    const auto [first, end] = spans[(size_t) y];

    if (first >= end)
        return;

    const auto* colour = pixels.data() + (size_t) y * (size_t) width * rowBytesPerPixel;
    const auto* alpha = colour + (size_t) width * channelsPerPixel;
    auto* inverse = inverseAlpha.data();

    for (int x = first; x < end; ++x)
    {
        const auto keep = (std::uint16_t) (256 - alpha[x]);
        inverse[x * channelsPerPixel] = keep;
        inverse[x * channelsPerPixel + 1] = keep;
        inverse[x * channelsPerPixel + 2] = keep;
    }

    // At most 255 x 256 before the shift: 16 bits hold every product.
    for (int i = first * channelsPerPixel; i < end * channelsPerPixel; ++i)
    {
        const auto blended = (std::uint16_t) (colour[i] + ((std::uint16_t) (line[i] * inverse[i]) >> 8));
        line[i] = (juce::uint8) std::min<std::uint16_t> (blended, 255);
    }
}
