#include "look/PixelRows.h"

#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define MARIVEL_PIXEL_ROWS_SSSE3 1
 #include <immintrin.h>
#endif

namespace pixelRows
{
namespace
{
void copyRgbIntoArgbPlainly (juce::uint8* dest, const juce::uint8* source, int width) noexcept
{
    for (int x = 0; x < width; ++x, source += 3, dest += 4)
    {
        std::memcpy (dest, source, 3);
        dest[3] = 255;
    }
}

void blendArgbOverRgbPlainly (juce::uint8* dest, const juce::PixelARGB* source, int width,
                              juce::uint32 extraAlpha) noexcept
{
    auto* pixels = reinterpret_cast<juce::PixelRGB*> (dest);
    for (int x = 0; x < width; ++x)
        if (source[x].getAlpha() != 0)
            pixels[x].blend (source[x], extraAlpha);
}

// An opaque pixel comes out as itself and an all-zero one leaves what lies under it (the blend's
// arithmetic gives exactly that), so only the others need the blend.
void blendArgbOverArgbPlainly (juce::PixelARGB* dest, const juce::PixelARGB* source, int width) noexcept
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

void blendColourOverArgbPlainly (juce::PixelARGB* dest, juce::PixelARGB colour, int width) noexcept
{
    for (int x = 0; x < width; ++x)
        dest[x].blend (colour);
}

void blendColourOverRgbPlainly (juce::uint8* dest, juce::PixelARGB colour, int width) noexcept
{
    auto* pixels = reinterpret_cast<juce::PixelRGB*> (dest);
    for (int x = 0; x < width; ++x)
        pixels[x].blend (colour);
}

#if MARIVEL_PIXEL_ROWS_SSSE3
[[gnu::target ("ssse3")]] inline void spreadFourPixels (juce::uint8* dest, __m128i twelveBytes, __m128i spread,
                                                        __m128i opaque) noexcept
{
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest), _mm_or_si128 (_mm_shuffle_epi8 (twelveBytes, spread), opaque));
}

// Sixteen pixels from three loads of sixteen bytes, each four pixels' twelve bytes spread to sixteen by
// one byte shuffle and the opacity laid over; nothing is read past the row.
[[gnu::target ("ssse3")]] void copyRgbIntoArgbShuffled (juce::uint8* dest, const juce::uint8* source,
                                                        int width) noexcept
{
    const auto spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto opaque = _mm_set1_epi32 ((int) 0xff000000u);
    int x = 0;
    for (; x + 16 <= width; x += 16, source += 48, dest += 64)
    {
        const auto a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source));
        const auto b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 16));
        const auto c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 32));
        spreadFourPixels (dest, a, spread, opaque);
        spreadFourPixels (dest + 16, _mm_alignr_epi8 (b, a, 12), spread, opaque);
        spreadFourPixels (dest + 32, _mm_alignr_epi8 (c, b, 8), spread, opaque);
        spreadFourPixels (dest + 48, _mm_srli_si128 (c, 4), spread, opaque);
    }
    copyRgbIntoArgbPlainly (dest, source, width - x);
}

// Two pixels' channels in 16-bit lanes: each channel c of the source becomes c x extra / 256, the
// destination's d x (256 - the source's new alpha) / 256 (the framework's arithmetic, lane by lane).
[[gnu::target ("ssse3")]] inline __m128i blendTwoPixels (__m128i source, __m128i dest, __m128i extra) noexcept
{
    const auto scaled = _mm_srli_epi16 (_mm_mullo_epi16 (source, extra), 8);
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (scaled, 0xff), 0xff);
    const auto keep = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
    return _mm_add_epi16 (scaled, _mm_srli_epi16 (_mm_mullo_epi16 (dest, keep), 8));
}

// Four pixels blended so, the sums packed back with saturation (the framework's clamp).
[[gnu::target ("ssse3")]] inline __m128i blendFourPixels (__m128i source, __m128i dest, __m128i extra,
                                                          __m128i zero) noexcept
{
    const auto low = blendTwoPixels (_mm_unpacklo_epi8 (source, zero), _mm_unpacklo_epi8 (dest, zero), extra);
    const auto high = blendTwoPixels (_mm_unpackhi_epi8 (source, zero), _mm_unpackhi_epi8 (dest, zero), extra);
    return _mm_packus_epi16 (low, high);
}

// Four RGB pixels' twelve bytes spread to four-byte pixels (their fourth bytes zero), and gathered back:
// exactly the twelve bytes are read and written, so every whole four pixels of a row can go this way.
[[gnu::target ("ssse3")]] inline __m128i loadFourRgb (const juce::uint8* rgb) noexcept
{
    std::int32_t lastWord;
    std::memcpy (&lastWord, rgb + 8, sizeof (lastWord));
    const auto twelveBytes =
        _mm_unpacklo_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (rgb)), _mm_cvtsi32_si128 (lastWord));
    return _mm_shuffle_epi8 (twelveBytes, _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
}

[[gnu::target ("ssse3")]] inline void storeFourRgb (juce::uint8* rgb, __m128i pixels) noexcept
{
    const auto bytes =
        _mm_shuffle_epi8 (pixels, _mm_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (rgb), bytes);
    const std::int32_t lastWord = _mm_cvtsi128_si32 (_mm_srli_si128 (bytes, 8));
    std::memcpy (rgb + 8, &lastWord, sizeof (lastWord));
}

// Four pixels at a time: both sides blended in 16-bit lanes, the sums packed back with saturation (the
// framework's clamp); pixels under a fully transparent source keep their bytes.
[[gnu::target ("ssse3")]] void blendArgbOverRgbShuffled (juce::uint8* dest, const juce::PixelARGB* source, int width,
                                                         juce::uint32 extraAlpha) noexcept
{
    const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000u);
    const auto extra = _mm_set1_epi16 ((short) extraAlpha);
    const auto zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4, dest += 12)
    {
        const auto from = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + x));
        const auto transparent = _mm_cmpeq_epi32 (_mm_and_si128 (from, alphaBytes), zero);
        if (_mm_movemask_epi8 (transparent) == 0xffff)
            continue;
        const auto under = loadFourRgb (dest);
        const auto blended = blendFourPixels (from, under, extra, zero);
        storeFourRgb (dest, _mm_or_si128 (_mm_and_si128 (transparent, under), _mm_andnot_si128 (transparent, blended)));
    }
    blendArgbOverRgbPlainly (dest, source + x, width - x, extraAlpha);
}

// Four pixels at a time: four opaque ones copied, four empty ones skipped, others blended in 16-bit
// lanes (the framework's arithmetic on all four channels, alpha too) and packed back with its clamp.
[[gnu::target ("ssse3")]] void blendArgbOverArgbInLanes (juce::PixelARGB* dest, const juce::PixelARGB* source,
                                                         int width) noexcept
{
    const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000u);
    const auto whole = _mm_set1_epi16 (256);
    const auto zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4)
    {
        const auto from = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + x));
        const auto alphas = _mm_and_si128 (from, alphaBytes);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (alphas, alphaBytes)) == 0xffff)
        {
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + x), from);
            continue;
        }
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (from, zero)) == 0xffff)
            continue;
        auto* to = reinterpret_cast<__m128i*> (dest + x);
        _mm_storeu_si128 (to, blendFourPixels (from, _mm_loadu_si128 (to), whole, zero));
    }
    blendArgbOverArgbPlainly (dest + x, source + x, width - x);
}

// One colour over four pixels at a time: the colour's part and what is kept of each pixel worked out
// once, each pixel's channels in 16-bit lanes as blendTwoPixels takes them.
[[gnu::target ("ssse3")]] inline __m128i blendColourOverFour (__m128i under, __m128i colourLanes, __m128i keep,
                                                              __m128i zero) noexcept
{
    const auto low =
        _mm_add_epi16 (colourLanes, _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (under, zero), keep), 8));
    const auto high =
        _mm_add_epi16 (colourLanes, _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (under, zero), keep), 8));
    return _mm_packus_epi16 (low, high);
}

[[gnu::target ("ssse3")]] void blendColourOverArgbInLanes (juce::PixelARGB* dest, juce::PixelARGB colour,
                                                           int width) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto colourLanes = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) colour.getNativeARGB()), zero);
    const auto keep = _mm_set1_epi16 ((short) (256 - colour.getAlpha()));
    int x = 0;
    for (; x + 4 <= width; x += 4)
    {
        auto* to = reinterpret_cast<__m128i*> (dest + x);
        _mm_storeu_si128 (to, blendColourOverFour (_mm_loadu_si128 (to), colourLanes, keep, zero));
    }
    blendColourOverArgbPlainly (dest + x, colour, width - x);
}

[[gnu::target ("ssse3")]] void blendColourOverRgbShuffled (juce::uint8* dest, juce::PixelARGB colour,
                                                           int width) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto colourLanes = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) colour.getNativeARGB()), zero);
    const auto keep = _mm_set1_epi16 ((short) (256 - colour.getAlpha()));
    int x = 0;
    for (; x + 4 <= width; x += 4, dest += 12)
    {
        storeFourRgb (dest, blendColourOverFour (loadFourRgb (dest), colourLanes, keep, zero));
    }
    blendColourOverRgbPlainly (dest, colour, width - x);
}

// Eight pixels at a time in the two halves of a wide register, each half as the four-pixel forms above
// do it; the last few pixels of a row are handed to those, after clearing the wide registers' upper
// halves (the compiler leaves that out before a jump to another function, and the older instructions
// there then run far slower).
[[gnu::target ("avx2")]] inline __m256i twoHalves (__m128i low, __m128i high) noexcept
{
    return _mm256_inserti128_si256 (_mm256_castsi128_si256 (low), high, 1);
}

[[gnu::target ("avx2")]] inline __m256i blendTwoPixelsWide (__m256i source, __m256i dest, __m256i extra) noexcept
{
    const auto scaled = _mm256_srli_epi16 (_mm256_mullo_epi16 (source, extra), 8);
    const auto alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (scaled, 0xff), 0xff);
    const auto keep = _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha);
    return _mm256_add_epi16 (scaled, _mm256_srli_epi16 (_mm256_mullo_epi16 (dest, keep), 8));
}

[[gnu::target ("avx2")]] inline __m256i blendEightPixels (__m256i source, __m256i dest, __m256i extra,
                                                          __m256i zero) noexcept
{
    const auto low = blendTwoPixelsWide (_mm256_unpacklo_epi8 (source, zero), _mm256_unpacklo_epi8 (dest, zero), extra);
    const auto high =
        blendTwoPixelsWide (_mm256_unpackhi_epi8 (source, zero), _mm256_unpackhi_epi8 (dest, zero), extra);
    return _mm256_packus_epi16 (low, high);
}

// Sixteen pixels from three loads of sixteen bytes, eight pixels' twenty-four bytes spread by one
// shuffle of the two halves.
[[gnu::target ("avx2")]] void copyRgbIntoArgbWide (juce::uint8* dest, const juce::uint8* source, int width) noexcept
{
    const auto spread = _mm256_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto opaque = _mm256_set1_epi32 ((int) 0xff000000u);
    int x = 0;
    for (; x + 16 <= width; x += 16, source += 48, dest += 64)
    {
        const auto a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source));
        const auto b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 16));
        const auto c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 32));
        const auto first = twoHalves (a, _mm_alignr_epi8 (b, a, 12));
        const auto second = twoHalves (_mm_alignr_epi8 (c, b, 8), _mm_srli_si128 (c, 4));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest),
                             _mm256_or_si256 (_mm256_shuffle_epi8 (first, spread), opaque));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest + 32),
                             _mm256_or_si256 (_mm256_shuffle_epi8 (second, spread), opaque));
    }
    copyRgbIntoArgbPlainly (dest, source, width - x);
}

// The destination's twenty-four bytes read and written exactly: sixteen and eight.
[[gnu::target ("avx2")]] void blendArgbOverRgbWide (juce::uint8* dest, const juce::PixelARGB* source, int width,
                                                    juce::uint32 extraAlpha) noexcept
{
    const auto spread = _mm256_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto gather = _mm256_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto alphaBytes = _mm256_set1_epi32 ((int) 0xff000000u);
    const auto extra = _mm256_set1_epi16 ((short) extraAlpha);
    const auto zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8, dest += 24)
    {
        const auto from = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (source + x));
        const auto transparent = _mm256_cmpeq_epi32 (_mm256_and_si256 (from, alphaBytes), zero);
        if (_mm256_movemask_epi8 (transparent) == -1)
            continue;
        const auto first = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dest));
        const auto last = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (dest + 16));
        const auto under = _mm256_shuffle_epi8 (twoHalves (first, _mm_alignr_epi8 (last, first, 12)), spread);
        const auto blended = blendEightPixels (from, under, extra, zero);
        const auto kept = _mm256_blendv_epi8 (blended, under, transparent);
        const auto bytes = _mm256_shuffle_epi8 (kept, gather);
        const auto lowHalf = _mm256_castsi256_si128 (bytes);
        const auto highHalf = _mm256_extracti128_si256 (bytes, 1);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest), _mm_or_si128 (lowHalf, _mm_slli_si128 (highHalf, 12)));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (dest + 16), _mm_srli_si128 (highHalf, 4));
    }
    _mm256_zeroupper();
    blendArgbOverRgbShuffled (dest, source + x, width - x, extraAlpha);
}

[[gnu::target ("avx2")]] void blendArgbOverArgbWide (juce::PixelARGB* dest, const juce::PixelARGB* source,
                                                     int width) noexcept
{
    const auto alphaBytes = _mm256_set1_epi32 ((int) 0xff000000u);
    const auto whole = _mm256_set1_epi16 (256);
    const auto zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const auto from = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (source + x));
        const auto alphas = _mm256_and_si256 (from, alphaBytes);
        auto* to = reinterpret_cast<__m256i*> (dest + x);
        if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (alphas, alphaBytes)) == -1)
        {
            _mm256_storeu_si256 (to, from);
            continue;
        }
        if (_mm256_testz_si256 (from, from))
            continue;
        _mm256_storeu_si256 (to, blendEightPixels (from, _mm256_loadu_si256 (to), whole, zero));
    }
    _mm256_zeroupper();
    blendArgbOverArgbInLanes (dest + x, source + x, width - x);
}

bool canShuffleBytes() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("ssse3") != 0;
}

bool hasWideVectors() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}
#endif
} // namespace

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

namespace
{
// The row routines this machine runs, chosen once: the byte-shuffling forms where it has the
// instructions (eight pixels at a time where it has AVX2; for RGB rows, given the pixels' layout), the
// plain loops otherwise.
struct RowRoutines
{
    void (*copyRgbIntoArgb) (juce::uint8*, const juce::uint8*, int) noexcept = copyRgbIntoArgbPlainly;
    void (*blendArgbOverRgb) (juce::uint8*, const juce::PixelARGB*, int,
                              juce::uint32) noexcept = blendArgbOverRgbPlainly;
    void (*blendArgbOverArgb) (juce::PixelARGB*, const juce::PixelARGB*, int) noexcept = blendArgbOverArgbPlainly;
    void (*blendColourOverArgb) (juce::PixelARGB*, juce::PixelARGB, int) noexcept = blendColourOverArgbPlainly;
    void (*blendColourOverRgb) (juce::uint8*, juce::PixelARGB, int) noexcept = blendColourOverRgbPlainly;
};

const RowRoutines& rowRoutines() noexcept
{
    static const RowRoutines chosen = [] {
        RowRoutines routines;
#if MARIVEL_PIXEL_ROWS_SSSE3
        if (canShuffleBytes())
        {
            const bool wide = hasWideVectors();
            routines.copyRgbIntoArgb = wide ? copyRgbIntoArgbWide : copyRgbIntoArgbShuffled;
            routines.blendArgbOverArgb = wide ? blendArgbOverArgbWide : blendArgbOverArgbInLanes;
            routines.blendColourOverArgb = blendColourOverArgbInLanes;
            if (rgbBytesLeadArgb())
            {
                routines.blendArgbOverRgb = wide ? blendArgbOverRgbWide : blendArgbOverRgbShuffled;
                routines.blendColourOverRgb = blendColourOverRgbShuffled;
            }
        }
#endif
        return routines;
    }();
    return chosen;
}
} // namespace

void copyRgbIntoArgb (juce::uint8* dest, const juce::uint8* source, int width) noexcept
{
    rowRoutines().copyRgbIntoArgb (dest, source, width);
}

void blendArgbOverRgb (juce::uint8* dest, const juce::PixelARGB* source, int width, juce::uint32 extraAlpha) noexcept
{
    rowRoutines().blendArgbOverRgb (dest, source, width, extraAlpha);
}

void blendArgbOverRgb (juce::uint8* dest, int destStride, const juce::uint8* source, int sourceStride, int width,
                       int height, juce::uint32 extraAlpha) noexcept
{
    // Looked up once for all the rows: small layers are many short rows.
    auto* const blendRow = rowRoutines().blendArgbOverRgb;
    for (int row = 0; row < height; ++row, dest += destStride, source += sourceStride)
        blendRow (dest, reinterpret_cast<const juce::PixelARGB*> (source), width, extraAlpha);
}

void blendArgbOverArgb (juce::PixelARGB* dest, const juce::PixelARGB* source, int width) noexcept
{
    rowRoutines().blendArgbOverArgb (dest, source, width);
}

void blendColourOverArgb (juce::PixelARGB* dest, juce::PixelARGB colour, int width) noexcept
{
    rowRoutines().blendColourOverArgb (dest, colour, width);
}

void blendColourOverRgb (juce::uint8* dest, juce::PixelARGB colour, int width) noexcept
{
    rowRoutines().blendColourOverRgb (dest, colour, width);
}

// As plain words, so the compiler fills many at a time.
void fillArgb (juce::uint8* dest, int width, std::uint32_t pixel) noexcept
{
    auto* words = reinterpret_cast<std::uint32_t*> (dest);
    for (int x = 0; x < width; ++x)
        words[x] = pixel;
}
} // namespace pixelRows
