/*
 * Intercepts image draws and solid fills in the framework's software renderer, writing whole
 * target rows directly when the saved state allows it and otherwise handing the call to the base
 * class. Each fast path returns false to fall back and true once it has written the rows.
 * getClipFromOrigin reads the same rectangle-list clip, shifted to the current origin.
 */
#include "look/RowCopyRenderer.h"

#include "look/PixelRows.h"

#include <cmath>
#include <optional>

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleClip = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// Where the framework lays an image drawn with this whole transform: its top-left in the target's
// pixels, when it copies it untransformed (the same tolerance and rounding as its own).
std::optional<juce::Point<int>> wholePixelPosition (const juce::AffineTransform& t,
                                                    juce::Graphics::ResamplingQuality quality) noexcept
{
    // Any scale, shear or rotation beyond the tolerance sends the image to the framework.
    if (! SavedState::isOnlyTranslationAllowingError (t, 0.002f))
        return {};
    // Translations in 256ths of a pixel, truncated toward zero: 10.05 gives 2572.
    const auto tx = (int) (t.getTranslationX() * 256.0f);
    const auto ty = (int) (t.getTranslationY() * 256.0f);
    // Above low quality, only values with bits 5 to 7 clear pass: 2572 (fraction 12) does, while
    // 10.2 (2611, fraction 51) does not.
    if (quality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
        return {};
    // Rounded to the nearest pixel: (2572 + 128) >> 8 = 10.
    return juce::Point<int> ((tx + 128) >> 8, (ty + 128) >> 8);
}

bool isWholeNumber (float value) noexcept
{
    return std::abs (value - std::round (value)) < 1.0e-3f;
}
} // namespace

RowCopyRenderer::RowCopyRenderer (const juce::Image& target, juce::Point<int> origin,
                                  const juce::RectangleList<int>& clip)
    : juce::LowLevelGraphicsSoftwareRenderer (target, origin, clip)
{
}

void RowCopyRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    if (! copyOnWholePixels (image, transform))
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

bool RowCopyRenderer::copyOnWholePixels (const juce::Image& image, const juce::AffineTransform& transform)
{
    static const bool rgbRowsCopy = pixelRows::rgbBytesLeadArgb();
    auto& state = *stack;
    // Falls back unless the clip is a rectangle list, the fill is fully opaque, the target is ARGB
    // and the image is not the target itself.
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());
    if (rectangles == nullptr || state.fillType.colour.getAlpha() != 255 || ! image.isValid()
        || state.image.getFormat() != juce::Image::ARGB || image.getPixelData() == state.image.getPixelData())
        return false;

    const auto format = image.getFormat();
    // RGB sources are copied only when their bytes line up with ARGB's first three.
    if (format != juce::Image::ARGB && ! (format == juce::Image::RGB && rgbRowsCopy))
        return false;

    const auto at = wholePixelPosition (state.transform.getTransformWith (transform), state.interpolationQuality);
    if (! at)
        return false;

    // The image's area at its whole-pixel position, clipped to the target.
    const auto placed = image.getBounds().withPosition (*at).getIntersection (state.image.getBounds());
    // Nothing lands on the target, so nothing is drawn and the framework is not called.
    if (placed.isEmpty())
        return true;

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    // Packed pixels only; any other stride goes back to the framework.
    if (target.pixelStride != 4 || source.pixelStride != (format == juce::Image::RGB ? 3 : 4))
        return false;

    for (const auto& rectangle : rectangles->clip)
    {
        // Clip rectangles that miss the image give an empty area and no rows.
        const auto area = rectangle.getIntersection (placed);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* dest = target.getPixelPointer (area.getX(), y);
            // The source pixel under the same target pixel, offset by the image's position.
            const auto* from = source.getPixelPointer (area.getX() - at->x, y - at->y);
            if (format == juce::Image::RGB)
                pixelRows::copyRgbIntoArgb (dest, from, area.getWidth());
            else
                pixelRows::blendArgbOverArgb (reinterpret_cast<juce::PixelARGB*> (dest),
                                              reinterpret_cast<const juce::PixelARGB*> (from), area.getWidth());
        }
    }
    return true;
}

void RowCopyRenderer::fillRect (const juce::Rectangle<int>& area, bool replaceContents)
{
    if (! fillOnWholePixels (area, replaceContents))
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (area, replaceContents);
}

bool RowCopyRenderer::fillOnWholePixels (juce::Rectangle<int> area, bool replaceContents)
{
    auto& state = *stack;
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());
    const auto colour = state.fillType.colour.getPixelARGB();
    // The framework sets each pixel to the colour when it replaces what is there or the colour is opaque.
    if (rectangles == nullptr || ! state.fillType.isColour() || ! state.transform.isOnlyTranslated
        || ! (replaceContents || colour.getAlpha() == 255) || state.image.getFormat() != juce::Image::ARGB)
        return false;

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    if (target.pixelStride != 4)
        return false;

    // Only a translation is allowed, so the area is offset into target pixels and clipped to the
    // image.
    const auto filled = state.transform.translated (area).getIntersection (state.image.getBounds());
    for (const auto& rectangle : rectangles->clip)
    {
        const auto part = rectangle.getIntersection (filled);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            pixelRows::fillArgb (target.getPixelPointer (part.getX(), y), part.getWidth(), colour.getNativeARGB());
    }
    return true;
}

bool RowCopyRenderer::getClipFromOrigin (float scale, juce::RectangleList<int>& rectangles) const
{
    const auto& state = *stack;
    const auto* clip = dynamic_cast<const RectangleClip*> (state.clip.get());
    // Rotated transforms or non-rectangle clips leave the caller's list untouched.
    if (clip == nullptr || state.transform.isRotated)
        return false;

    const auto t = state.transform.getTransform();
    // Both axes must scale by `scale` within 1e-4, with no shear and a whole-pixel origin.
    if (std::abs (t.mat00 - scale) > 1.0e-4f || std::abs (t.mat11 - scale) > 1.0e-4f || t.mat01 != 0.0f
        || t.mat10 != 0.0f || ! isWholeNumber (t.getTranslationX()) || ! isWholeNumber (t.getTranslationY()))
        return false;

    // Into the caller's list as it is (cleared, not reassigned, so its storage is kept from paint to paint).
    const juce::Point<int> origin (juce::roundToInt (t.getTranslationX()), juce::roundToInt (t.getTranslationY()));
    rectangles.clear();
    // Scale 2 at origin (10, 4): clip rectangle (30, 10, 20, 20) becomes (20, 6, 20, 20).
    for (const auto& rectangle : clip->clip)
        rectangles.addWithoutMerging (rectangle - origin);
    return true;
}
