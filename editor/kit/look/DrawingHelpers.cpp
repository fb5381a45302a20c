/*
 * Implements the shared drawing helpers around one process-wide singleton that holds a font list,
 * a gradient fill per slot and a set of scratch paths, all reached through caches().
 * getCachedFont, setCachedGradientFill and scratchPaths fill and reuse those objects. The panel,
 * bubble, wave and liquid routines build their outlines in the scratch paths and fill them through
 * the gradient slots, so a frame makes few new objects. SharedPaintCacheUser raises
 * openEditorCount and releaseSharedPaintCaches lowers it, emptying the caches when it reaches
 * zero. Nothing here locks, so every call must come from one thread.
 */
#include "look/DrawingHelpers.h"

#include "look/Palette.h"

#include <cmath>
#include <memory>
#include <vector>

// Raised by each SharedPaintCacheUser constructor and lowered by releaseSharedPaintCaches; it is a
// plain int, not an atomic.
int openEditorCount = 0;

namespace
{
// getCachedFont matches the first three fields within small tolerances and returns a copy of
// `font`.
struct FontCacheEntry
{
    float height;
    float kerning;
    juce::uint8 styleFlags;
    juce::Font font;
};

// The last editor to close empties it; the framework deletes it when it shuts down, so none of the
// framework's objects outlives the framework (or is reported as leaked when the program ends), and
// makes a new one if it starts again.
struct SharedPaintCaches : private juce::DeletedAtShutdown
{
    // Resets the singleton's instance pointer, so a later caches() call builds a fresh object
    // instead of returning a deleted one.
    ~SharedPaintCaches() override { clearSingletonInstance(); }

    std::vector<FontCacheEntry> fonts;
    // A slot stays null until setCachedGradientFill first uses it; after that, the same FillType
    // is updated in place.
    std::array<std::unique_ptr<juce::FillType>, numGradientSlots> gradients;
    std::array<juce::Path, numScratchPaths> paths;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedPaintCaches)
};

JUCE_IMPLEMENT_SINGLETON (SharedPaintCaches)

SharedPaintCaches& caches()
{
    // getInstance creates the object on first use; releaseSharedPaintCaches only empties it, so it
    // lives until the framework shuts down.
    return *SharedPaintCaches::getInstance();
}

// Reserved on the first insertion, and again after a release has swapped the vector down to no
// capacity.
constexpr int reservedFonts = 64;

// Asserts in debug builds and clamps in release builds: slot 9 with 8 slots gives 7, and -1 gives
// 0.
int clampedIndex (int index, int count)
{
    jassert (index >= 0 && index < count);
    return juce::jlimit (0, count - 1, index);
}

// Rejects NaN or infinite coordinates and zero or negative sizes before any path is built.
bool isDrawableArea (juce::Rectangle<float> area)
{
    return area.isFinite() && area.getWidth() > 0.0f && area.getHeight() > 0.0f;
}

// Colours with constant alphas, made once.
const juce::Colour panelFill = Palette::white.withAlpha ((juce::uint8) 9);
const juce::Colour panelSheenTop = Palette::white.withAlpha ((juce::uint8) 10);
const juce::Colour panelSheenBottom { 0x00ffffff };
const juce::Colour panelOutline = Palette::white.withAlpha ((juce::uint8) 20);

constexpr int numBubbles = 40;
constexpr float panelSheenHeight = 40.0f;

// Always in [0, 1), including for negative input: fract (-0.25) is 0.75.
float fract (float v)
{
    return v - std::floor (v);
}

// Gives a fixed value in [0, 1) for each n, so each bubble keeps its lane, size and speed from
// frame to frame.
float bubbleHash (float n)
{
    return fract (std::sin (12.9898f * n) * 43758.547f);
}

// The jmin stops a factor above 1 from wrapping the byte: alpha 200 at factor 1.5 gives 300,
// clamped to 255.
juce::Colour scaledAlpha (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * factor)));
}

// Samples the top edge every 8 units from x 0 while x is at most width + 8; a width of 100 gives x
// = 0, 8, ..., 104. The outline then drops to the bottom at width + 8. It uses scratch path 1 and
// gradient slot 0.
void fillWaveBand (juce::Graphics& g, int index, float width, float bottom, float height, float t)
{
    const auto band = wavesLook::band (index, height, t);
    auto& path = scratchPaths()[1];
    path.clear();
    path.startNewSubPath (0.0f, bottom);

    for (int step = 0;; ++step)
    {
        const float x = 8.0f * (float) step;
        if (x > width + 8.0f)
            break;
        path.lineTo (x, band.yAt (x));
    }

    path.lineTo (width + 8.0f, bottom);
    path.closeSubPath();

    // The outline is built even when the clip is empty; only the fill is skipped.
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    setCachedGradientFill (g, 0, wavesLook::bandTop, { 0.0f, band.gradientTop() }, wavesLook::bandBottom,
                           { 0.0f, bottom }, false);
    g.fillPath (path);
}

// Samples the surface every 2 units from left - 2 to left + width + 2, and closes the shape 2
// units below the bottom, so its sides and base fall outside the area. For left 10 and width 20, x
// runs from 8 to 32. k sets the wave's spatial frequency, and alphaFactor scales the alpha of both
// colours.
void fillLiquidLayer (juce::Graphics& g, juce::Rectangle<float> area, float surface, float k, float wavePhase,
                      float alphaFactor, juce::Colour topColour, juce::Colour bottomColour, float amplitude)
{
    const float left = area.getX();
    const float right = left + area.getWidth() + 2.0f;
    const float bottom = area.getBottom();

    auto& path = scratchPaths()[0];
    path.clear();
    path.startNewSubPath (left - 2.0f, bottom + 2.0f);

    for (int step = 0;; ++step)
    {
        const float x = left - 2.0f + 2.0f * (float) step;
        if (x > right)
            break;
        path.lineTo (x, surface + amplitude * std::sin (k * (x - left) + wavePhase));
    }

    path.lineTo (right, bottom + 2.0f);
    path.closeSubPath();

    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    // The gradient runs from the surface line down to the area's bottom.
    setCachedGradientFill (g, 0, scaledAlpha (topColour, alphaFactor), { 0.0f, surface },
                           scaledAlpha (bottomColour, alphaFactor), { 0.0f, bottom }, false);
    g.fillPath (path);
}
} // namespace

namespace wavesLook
{
const juce::Colour backgroundTop { 0xff08202b };
const juce::Colour backgroundBottom { 0xff02080c };
const juce::Colour glowInner = Palette::accent.withAlpha ((juce::uint8) 26);
const juce::Colour glowOuter = Palette::accent.withAlpha ((juce::uint8) 0);
const juce::Colour bandTop = Palette::accent.withAlpha ((juce::uint8) 11);
const juce::Colour bandBottom = Palette::teal.withAlpha ((juce::uint8) 0);

// x swings between 0.15 and 0.85 of the width, once every 2π / 0.07 seconds (about 90 s); y stays
// 40 units above the top.
juce::Point<float> glowCentre (float width, float time)
{
    return { (0.35f * std::sin (0.07f * time) + 0.5f) * width, -40.0f };
}

// The edge point is 320 right of and 180 below the centre, so the radius is fixed at about 367
// units whatever the time.
juce::Point<float> glowEdge (juce::Point<float> centre)
{
    return { centre.x + 320.0f, 140.0f };
}

// Band 0 has baseline 0.38 × height, amplitude 10 and frequency 0.0065; each higher index adds
// 0.15 × height, 6, 0.0022 and a faster drift. Band 3 has baseline 0.83 × height and amplitude 28.
Band band (int index, float height, float time)
{
    const auto i = (float) index;
    return { (0.38f + 0.15f * i) * height, 10.0f + 6.0f * i, 0.0065f + 0.0022f * i, (0.18f + 0.07f * i) * time, i };
}

// Adds a second wave at 2.7 times the frequency and 0.4 times the amplitude, drifting the other
// way. The edge can therefore reach 1.4 amplitudes from the baseline, beyond gradientTop.
float Band::yAt (float x) const noexcept
{
    return baseline + amplitude * std::sin (phase + frequency * x + 1.9f * index)
         + 0.4f * amplitude * std::sin (2.7f * frequency * x - 1.6f * phase + index);
}
} // namespace wavesLook

float animationTime()
{
    // The wrap keeps the value small enough for a float to resolve steps between frames; at the
    // wrap every animation jumps back.
    return (float) std::fmod (juce::Time::getMillisecondCounterHiRes() * 0.001, 100000.0);
}

// Linear search: a request for height 14.004 reuses an entry made at 14. On a miss it builds and
// appends a new font.
juce::Font getCachedFont (float height, juce::uint8 styleFlags, float kerning)
{
    auto& fonts = caches().fonts;

    for (const auto& entry : fonts)
        if (entry.styleFlags == styleFlags && std::abs (entry.height - height) < 0.01f
            && std::abs (entry.kerning - kerning) < 0.001f)
            return entry.font;

    if (fonts.capacity() == 0)
        fonts.reserve (reservedFonts);

    juce::Font font (height, styleFlags);
    font.setExtraKerningFactor (kerning);
    fonts.push_back ({ height, kerning, styleFlags, font });
    return fonts.back().font;
}

// The first use of a slot allocates the FillType. Later calls overwrite its points, its radial
// flag and the colours of stops 0 and 1 in place, with no new gradient.
void setCachedGradientFill (juce::Graphics& g, int slot, juce::Colour colour1, juce::Point<float> point1,
                            juce::Colour colour2, juce::Point<float> point2, bool radial)
{
    auto& fill = caches().gradients[(size_t) clampedIndex (slot, numGradientSlots)];

    if (fill == nullptr)
        fill = std::make_unique<juce::FillType> (juce::ColourGradient (colour1, point1, colour2, point2, radial));

    auto& gradient = *fill->gradient;
    gradient.point1 = point1;
    gradient.point2 = point2;
    gradient.isRadial = radial;
    gradient.setColour (0, colour1);
    gradient.setColour (1, colour2);

    g.setFillType (*fill);
}

std::array<juce::Path, numScratchPaths>& scratchPaths()
{
    return caches().paths;
}

// Each of the ten pairs replaces any lower-case accented letter that toUpperCase left in place;
// letters already changed are untouched.
juce::String toUpperFrench (const juce::String& text)
{
    // The framework's upper-casing follows the C library's locale, which may leave accented letters alone.
    static const char* const pairs[][2] = {
        { u8"é", u8"É" }, { u8"è", u8"È" }, { u8"ê", u8"Ê" }, { u8"à", u8"À" }, { u8"â", u8"Â" },
        { u8"ç", u8"Ç" }, { u8"ù", u8"Ù" }, { u8"û", u8"Û" }, { u8"î", u8"Î" }, { u8"ô", u8"Ô" },
    };

    auto upper = text.toUpperCase();
    for (const auto& pair : pairs)
        upper = upper.replace (juce::String::fromUTF8 (pair[0]), juce::String::fromUTF8 (pair[1]));
    return upper;
}

// Draws in three passes: the fill, a sheen limited to the top 40 units that fades to transparent,
// and an outline. The outline is inset half a unit so the 1-unit stroke stays inside the area;
// jmax keeps its size non-negative for areas under 1 wide.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    if (! isDrawableArea (area))
        return;

    g.setColour (panelFill);
    g.fillRoundedRectangle (area, cornerSize);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                            juce::roundToInt (area.getWidth()), (int) panelSheenHeight);
        setCachedGradientFill (g, 1, panelSheenTop, { 0.0f, area.getY() }, panelSheenBottom,
                               { 0.0f, area.getY() + panelSheenHeight }, false);
        g.fillRoundedRectangle (area, cornerSize);
    }

    g.setColour (panelOutline);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), cornerSize, 1.0f);
}

// Each bubble rises from the bottom to 20 units above the top as p goes from 0 to 1, then
// restarts. Its alpha, 0.1 × sin (πp), peaks at p = 0.5 and fades at both ends. A rise takes
// between about 31 and 83 seconds.
void drawBubbles (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (! isDrawableArea (area))
        return;

    const float t = animationTime();
    const float width = area.getWidth();
    const float height = area.getHeight();
    const float bottom = area.getBottom();

    for (int i = 0; i < numBubbles; ++i)
    {
        const auto n = (float) i;
        const float speed = 0.012f + 0.02f * bubbleHash (n + 2.0f);
        const float p = fract (speed * t + bubbleHash (n + 9.0f));
        const float x = bubbleHash (n) * width + 10.0f * std::sin (n + 0.4f * t);
        const float y = bottom - (height + 20.0f) * p;
        const float r = 0.6f + 1.2f * bubbleHash (n + 4.0f);
        const float alpha = 0.1f * std::sin (juce::MathConstants<float>::pi * p);

        const juce::Rectangle<float> bubble (x - r, y - r, 2.0f * r, 2.0f * r);
        // Limits the clip to each tiny bubble so the framework does not prepare the ellipse over
        // the whole area.
        const ScopedShapeClip clip (g, bubble);
        g.setColour (Palette::white.withAlpha (alpha));
        g.fillEllipse (bubble);
    }
}

void drawWaves (juce::Graphics& g, juce::Rectangle<float> area)
{
    drawWaves (g, area, animationTime());
}

void drawWaves (juce::Graphics& g, juce::Rectangle<float> area, float t)
{
    // Non-finite times are rejected as well, since they would put NaN into every wave sample.
    if (! isDrawableArea (area) || ! std::isfinite (t))
        return;

    const float width = area.getWidth();
    const float height = area.getHeight();
    const float bottom = area.getBottom();

    // The background gradient starts at y 0 rather than at the area's top, and fillAll covers the
    // whole current clip.
    setCachedGradientFill (g, 0, wavesLook::backgroundTop, { 0.0f, 0.0f }, wavesLook::backgroundBottom,
                           { 0.0f, bottom }, false);
    g.fillAll();

    // The glow is transparent beyond its radius, so filling only its circle (inside the area) leaves
    // the same pixels as filling the whole area, at a fraction of the cost.
    const auto glowCentrePoint = wavesLook::glowCentre (width, t);
    const auto glowEdgePoint = wavesLook::glowEdge (glowCentrePoint);
    const float glowRadius = glowCentrePoint.getDistanceFrom (glowEdgePoint);
    setCachedGradientFill (g, 0, wavesLook::glowInner, glowCentrePoint, wavesLook::glowOuter, glowEdgePoint, true);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (glowCentrePoint));
    }

    // Bands are drawn in order, so each higher band lies over the lower ones.
    for (int band = 0; band < wavesLook::numBands; ++band)
        fillWaveBand (g, band, width, bottom, height, t);
}

void drawLiquidFill (juce::Graphics& g, juce::Rectangle<float> area, float level, float time, float phase,
                     juce::Colour topColour, juce::Colour bottomColour, float amplitude)
{
    // A level that is not a number, or an empty area, draws nothing rather than a degenerate shape.
    if (! std::isfinite (level) || ! std::isfinite (time) || ! std::isfinite (phase) || ! std::isfinite (amplitude)
        || level <= 0.001f || ! isDrawableArea (area))
        return;

    // With the area at y 0, a height of 100 and a level of 0.5, the surface is at 50. A level
    // above 1 puts the surface above the area's top.
    const float surface = area.getBottom() - area.getHeight() * level;

    // Two layers with different wave frequencies drift in opposite directions; the second is drawn
    // at 45 % alpha.
    fillLiquidLayer (g, area, surface, 0.21f, 3.1f * time + phase, 1.0f, topColour, bottomColour, amplitude);
    fillLiquidLayer (g, area, surface, 0.29f, -2.3f * time + phase + 1.7f, 0.45f, topColour, bottomColour, amplitude);
}

void releaseSharedPaintCaches()
{
    // An extra, unmatched call takes the count to zero or below, falls through, clears the caches
    // and leaves the count at 0.
    if (--openEditorCount > 0)
        return;

    openEditorCount = 0;

    auto& shared = caches();
    // Swapping with an empty vector releases the capacity too, which clear would keep.
    std::vector<FontCacheEntry>().swap (shared.fonts);

    for (auto& path : shared.paths)
        path = juce::Path();

    // Freed slots are rebuilt by the next setCachedGradientFill call.
    for (auto& gradient : shared.gradients)
        gradient.reset();
}

SharedPaintCacheUser::SharedPaintCacheUser()
{
    ++openEditorCount;
}

SharedPaintCacheUser::~SharedPaintCacheUser()
{
    releaseSharedPaintCaches();
}

SharedPaintCacheSizes sharedPaintCacheSizes()
{
    auto& shared = caches();
    SharedPaintCacheSizes sizes;
    sizes.fonts = (int) shared.fonts.size();
    sizes.fontCapacity = (int) shared.fonts.capacity();

    for (auto& gradient : shared.gradients)
        sizes.gradientSlotsInUse += gradient != nullptr ? 1 : 0;

    for (auto& path : shared.paths)
        sizes.nonEmptyPaths += path.isEmpty() ? 0 : 1;

    return sizes;
}

juce::Rectangle<int> layerImageBounds (juce::Rectangle<int> designArea, float scale)
{
    // A non-finite, zero or negative scale gives a 1×1 image instead of an empty or invalid one.
    if (! std::isfinite (scale) || scale <= 0.0f)
        return { 1, 1 };

    // A 1000 × 470 design at scale 1.5 gives 1500 × 705. The result is always at the origin,
    // whatever designArea's position.
    return { juce::jmax (1, juce::roundToInt (scale * (float) designArea.getWidth())),
             juce::jmax (1, juce::roundToInt (scale * (float) designArea.getHeight())) };
}
