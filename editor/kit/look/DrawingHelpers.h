#pragma once

// Drawing helpers shared by every painted surface of the window: a font cache, reusable gradient fills
// and scratch paths, the animation clock, the French upper-casing, and the panel, bubble, wave and
// liquid routines. The caches are shared by every open editor of the process and freed with the last
// one. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <array>

// Size of the window's content in design units; everything is laid out in these and scaled as a whole.
inline constexpr int designWidth = 1000;
inline constexpr int designHeight = 470;

inline constexpr int numGradientSlots = 8;
inline constexpr int numScratchPaths = 8;

// Seconds from the high-resolution counter, wrapping every 100000 s. Every animation reads it at paint time.
float animationTime();

// The one place fonts are made: the framework's default sans-serif at that height, style
// (juce::Font::plain or juce::Font::bold) and extra kerning factor, built once and then shared.
juce::Font getCachedFont (float height, juce::uint8 styleFlags = juce::Font::plain, float kerning = 0.0f);

// Makes a two-stop gradient the current fill of g, reusing the fill kept in `slot` (below numGradientSlots).
// Slot owners: 0 waves and liquid, 1 panels, 2 knob body, 3 toggle pill, 4 whirlpool, 5-6 sea, 7 sea panel.
void setCachedGradientFill (juce::Graphics& g, int slot, juce::Colour colour1, juce::Point<float> point1,
                            juce::Colour colour2, juce::Point<float> point2, bool radial);

// Paths reused from paint to paint; each user clears its own one before building it.
// Owners: 0 liquid, 1 waves, 2 combo arrow and knob track, 3 knob value arc, 4 knob clip and pad tile,
// 5 logo wave, preset bar and toggle, 6 preset bar, sea and whirlpool, 7 sea.
std::array<juce::Path, numScratchPaths>& scratchPaths();

// Limits g's clip to `area` (in g's current units, grown by one for the edges' smoothing) while it lives.
// The framework prepares every filled or stroked shape over the whole height of the clip, so a small
// shape drawn under a large clip costs as much as a large one; the pixels it draws are the same.
class ScopedShapeClip
{
public:
    ScopedShapeClip (juce::Graphics& g, juce::Rectangle<float> area) : saved (g)
    {
        g.reduceClipRegion (area.getSmallestIntegerContainer().expanded (1));
    }

private:
    juce::Graphics::ScopedSaveState saved;
};

// Upper case that also knows the French accented capitals (é -> É, ç -> Ç, ...).
juce::String toUpperFrench (const juce::String& text);

// A faint rounded panel with a sheen over its top 40 units and a thin outline.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// Forty faint bubbles rising through the area (the content's local bounds).
void drawBubbles (juce::Graphics& g, juce::Rectangle<float> area);

// The deep-water background: gradient, a slow glow and four travelling wave bands.
void drawWaves (juce::Graphics& g, juce::Rectangle<float> area);
// The same at a given animation time, for a layer that must be drawn reproducibly.
void drawWaves (juce::Graphics& g, juce::Rectangle<float> area, float time);

// What drawWaves draws (in the area's units, the area at the origin).
namespace wavesLook
{
inline constexpr int numBands = 4;
extern const juce::Colour backgroundTop, backgroundBottom, glowInner, glowOuter, bandTop, bandBottom;

// The glow: a radial gradient from glowInner at its centre to glowOuter at its edge point.
juce::Point<float> glowCentre (float width, float time);
juce::Point<float> glowEdge (juce::Point<float> centre);

// A band: its outline's top edge is sampled every 8 units from x 0 while x is at most width + 8, and its
// gradient runs from bandTop at gradientTop down to bandBottom at the area's bottom.
struct Band
{
    float baseline, amplitude, frequency, phase, index;
    float gradientTop() const noexcept { return baseline - amplitude; }
    float yAt (float x) const noexcept;
};
Band band (int index, float height, float time);
} // namespace wavesLook

// An animated liquid filling area from its bottom up to level (0..1); the caller clips.
void drawLiquidFill (juce::Graphics& g, juce::Rectangle<float> area, float level, float time, float phase,
                     juce::Colour topColour, juce::Colour bottomColour, float amplitude);

// Open editors sharing the caches; only the message thread touches it.
extern int openEditorCount;

// Called once by every editor's destruction; the last one frees the fonts, paths and gradients.
void releaseSharedPaintCaches();

// Held by each editor ahead of its content: counts the editor in, and releases the caches on the way out
// after the content and its children are gone.
class SharedPaintCacheUser
{
public:
    SharedPaintCacheUser();
    ~SharedPaintCacheUser();

    SharedPaintCacheUser (const SharedPaintCacheUser&) = delete;
    SharedPaintCacheUser& operator= (const SharedPaintCacheUser&) = delete;
};

// What the shared caches hold now (for tests and memory figures).
struct SharedPaintCacheSizes
{
    int fonts = 0;
    int fontCapacity = 0;
    int gradientSlotsInUse = 0;
    int nonEmptyPaths = 0;
};

SharedPaintCacheSizes sharedPaintCacheSizes();

// Pixel bounds (at the origin) of a cached image of `designArea` drawn at `scale`: each side times the
// scale, rounded to the nearest integer with the framework's roundToInt, at least 1. This is the rule
// Component::createComponentSnapshot uses, and every cached layer of the window sizes its image with it,
// so all of them round a fractional scale the same way. Layers are drawn back into their exact design
// rectangle, so the rounding never leaves a seam.
juce::Rectangle<int> layerImageBounds (juce::Rectangle<int> designArea, float scale);
