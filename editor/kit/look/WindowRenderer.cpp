#include "WindowRenderer.h"

#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleClip = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// Whether an RGB pixel's three bytes are an ARGB pixel's first three, opacity the fourth, as the
// framework lays them out on little-endian machines; only then are rows copied as bytes.
bool rgbBytesLeadArgb() noexcept
{
#if JUCE_LITTLE_ENDIAN
    juce::PixelRGB rgb;
    rgb.setARGB (255, 0x11, 0x22, 0x33);
    juce::PixelARGB argb;
    argb.set (rgb);
    juce::uint8 rgbBytes[3], argbBytes[4];
    std::memcpy (rgbBytes, &rgb, sizeof (rgbBytes));
    std::memcpy (argbBytes, &argb, sizeof (argbBytes));
    return sizeof (juce::PixelRGB) == 3 && sizeof (juce::PixelARGB) == 4 && argbBytes[3] == 255
        && std::memcmp (rgbBytes, argbBytes, 3) == 0;
#else
    return false;
#endif
}

// The framework's RGB-into-ARGB copy (each pixel opaque). Where the machine has SSE2, four pixels at a
// time: the twelve bytes' two overlapping halves side by side, each half's two pixels moved apart by a
// shift, the opacity laid over; it reads four bytes past the twelve, so stops six pixels short of the end.
void copyRgbRow (juce::uint8* dest, const juce::uint8* source, int width) noexcept
{
    int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const auto firstPixels = _mm_set1_epi64x (0x0000000000ffffffLL);
    const auto secondPixels = _mm_set1_epi64x (0x00ffffff00000000LL);
    const auto opaque = _mm_set1_epi32 ((int) 0xff000000u);
    for (; x + 6 <= width; x += 4, source += 12, dest += 16)
    {
        const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source));
        const auto halves = _mm_unpacklo_epi64 (bytes, _mm_srli_si128 (bytes, 6));
        const auto pixels = _mm_or_si128 (_mm_and_si128 (halves, firstPixels),
                                          _mm_and_si128 (_mm_slli_epi64 (halves, 8), secondPixels));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest), _mm_or_si128 (pixels, opaque));
    }
#endif
    for (; x < width; ++x, source += 3, dest += 4)
    {
        std::memcpy (dest, source, 3);
        dest[3] = 255;
    }
}

// The framework's ARGB-over-ARGB blend: an opaque pixel comes out as itself and an all-zero one leaves
// what lies under it, so only the others need the blend.
void blendArgbRow (juce::PixelARGB* dest, const juce::PixelARGB* source, int width) noexcept
{
    for (int x = 0; x < width; ++x)
    {
        const auto pixel = source[x].getNativeARGB();
        if (pixel >= 0xff000000u)
            dest[x] = source[x];
        else if (pixel != 0)
            dest[x].blend (source[x]);
    }
}

// A row of one ARGB pixel value, as plain words so the compiler fills it many at a time.
void fillRow (juce::uint8* dest, int width, std::uint32_t pixel) noexcept
{
    auto* words = reinterpret_cast<std::uint32_t*> (dest);
    for (int x = 0; x < width; ++x)
        words[x] = pixel;
}

// Where the framework lays an image drawn with this whole transform: its top-left in the target's
// pixels, when it copies it untransformed (the same tolerance and rounding as its own).
std::optional<juce::Point<int>> wholePixelPosition (const juce::AffineTransform& t,
                                                    juce::Graphics::ResamplingQuality quality) noexcept
{
    if (! SavedState::isOnlyTranslationAllowingError (t, 0.002f))
        return {};
    const auto tx = (int) (t.getTranslationX() * 256.0f);
    const auto ty = (int) (t.getTranslationY() * 256.0f);
    if (quality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
        return {};
    return juce::Point<int> ((tx + 128) >> 8, (ty + 128) >> 8);
}
} // namespace

WindowRenderer::WindowRenderer (const juce::Image& target, juce::Point<int> origin,
                                const juce::RectangleList<int>& clip)
    : juce::LowLevelGraphicsSoftwareRenderer (target, origin, clip)
{
}

void WindowRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    if (! copyOnWholePixels (image, transform))
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

bool WindowRenderer::copyOnWholePixels (const juce::Image& image, const juce::AffineTransform& transform)
{
    static const bool rgbRowsCopy = rgbBytesLeadArgb();
    auto& state = *stack;
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());
    if (rectangles == nullptr || state.fillType.colour.getAlpha() != 255 || ! image.isValid()
        || state.image.getFormat() != juce::Image::ARGB || image.getPixelData() == state.image.getPixelData())
        return false;

    const auto format = image.getFormat();
    if (format != juce::Image::ARGB && ! (format == juce::Image::RGB && rgbRowsCopy))
        return false;

    const auto at = wholePixelPosition (state.transform.getTransformWith (transform), state.interpolationQuality);
    if (! at)
        return false;

    const auto placed = image.getBounds().withPosition (*at).getIntersection (state.image.getBounds());
    if (placed.isEmpty())
        return true;

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    if (target.pixelStride != 4 || source.pixelStride != (format == juce::Image::RGB ? 3 : 4))
        return false;

    for (const auto& rectangle : rectangles->clip)
    {
        const auto area = rectangle.getIntersection (placed);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* dest = target.getPixelPointer (area.getX(), y);
            const auto* from = source.getPixelPointer (area.getX() - at->x, y - at->y);
            if (format == juce::Image::RGB)
                copyRgbRow (dest, from, area.getWidth());
            else
                blendArgbRow (reinterpret_cast<juce::PixelARGB*> (dest),
                              reinterpret_cast<const juce::PixelARGB*> (from), area.getWidth());
        }
    }
    return true;
}

void WindowRenderer::fillRect (const juce::Rectangle<int>& area, bool replaceContents)
{
    if (! fillOnWholePixels (area, replaceContents))
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (area, replaceContents);
}

bool WindowRenderer::fillOnWholePixels (juce::Rectangle<int> area, bool replaceContents)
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

    const auto filled = state.transform.translated (area).getIntersection (state.image.getBounds());
    for (const auto& rectangle : rectangles->clip)
    {
        const auto part = rectangle.getIntersection (filled);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            fillRow (target.getPixelPointer (part.getX(), y), part.getWidth(), colour.getNativeARGB());
    }
    return true;
}

WindowRendererLook::WindowRendererLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

WindowRendererLook::~WindowRendererLook()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

std::unique_ptr<juce::LowLevelGraphicsContext>
WindowRendererLook::createGraphicsContext (const juce::Image& target, juce::Point<int> origin,
                                           const juce::RectangleList<int>& clip)
{
    return std::make_unique<WindowRenderer> (target, origin, clip);
}
