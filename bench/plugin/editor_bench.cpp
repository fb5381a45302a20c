// The window's painting with the software renderer: one full repaint of the content (backdrop
// composed again, every child drawn from its cache) and one busy tick between full repaints (the
// tick itself, then only what it repainted: the title wave and the hovered knob).

#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "MarivelContent.h"
#include "PluginProcessor.h"
#include "controls/Knob.h"
#include "look/DrawingHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// What an open editor holds: the shared caches' user, the content on a processor, the test clock.
struct OpenContent
{
    SharedPaintCacheUser cacheUser;
    MarivelAudioProcessor processor;
    MarivelContent content { processor };
    ManualTickSources sources;

    OpenContent() { content.setTickSources (sources); }
};

juce::Image makeTarget (float scale)
{
    return juce::Image (juce::Image::RGB, juce::roundToInt (designWidth * scale),
                        juce::roundToInt (designHeight * scale), true, juce::SoftwareImageType());
}

// Paints the content over the area, as a window repainting that region at that scale.
void paintArea (MarivelContent& content, juce::Image& target, float scale, juce::Rectangle<int> area)
{
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    content.paintEntireComponent (g, false);
}

void fullRepaint (OpenContent& open, juce::Image& target, float scale)
{
    // What the tick does every 0.125 s while busy: recompose the backdrop and repaint everything.
    open.sources.now += 0.2;
    open.content.update();
    paintArea (open.content, target, scale, open.content.getLocalBounds());
}

Knob* firstVisibleKnob (MarivelContent& content)
{
    for (auto* control : content.getControls())
        if (auto* knob = dynamic_cast<Knob*> (control); knob != nullptr && knob->isVisible())
            return knob;

    return nullptr;
}

void BM_FullRepaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / (float) designWidth;
    OpenContent open;
    auto target = makeTarget (scale);
    fullRepaint (open, target, scale); // the children's caches and the static layer are made once

    for (auto _ : state)
        fullRepaint (open, target, scale);

    state.counters["layer_bytes"] = (double) open.content.getBackdrop().imageBytes();
}

void BM_BusyTick (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / (float) designWidth;
    OpenContent open;
    auto target = makeTarget (scale);
    auto* knob = firstVisibleKnob (open.content);
    open.sources.pointAt (knob != nullptr ? &knob->getSlider() : nullptr);
    fullRepaint (open, target, scale);
    auto lastFull = open.sources.now;

    for (auto _ : state)
    {
        // 16 ms later; the full repaint that falls due every 0.125 s is left out of the timing.
        open.sources.now += 0.016;

        if (open.sources.now - lastFull >= 0.125)
        {
            state.PauseTiming();
            fullRepaint (open, target, scale);
            lastFull = open.sources.now;
            open.sources.now += 0.016;
            state.ResumeTiming();
        }

        open.content.update();
        paintArea (open.content, target, scale, ContentLayout::titleWave);

        if (auto* hovered = open.content.getHoveredKnob())
            paintArea (open.content, target, scale, hovered->getBounds());
    }
}

// Pixel memory of the buffered children's cached images (4 bytes a pixel) at a scale.
double childCacheBytes (const MarivelContent& content, float scale)
{
    double bytes = 0.0;

    for (auto* child : content.getChildren())
        if (child->getCachedComponentImage() != nullptr && child->isVisible())
            bytes += 4.0 * std::ceil (child->getWidth() * scale) * std::ceil (child->getHeight() * scale);

    return bytes;
}

// Not a timing: the memory figures of an open window at a scale, as counters.
void BM_CacheMemory (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / (float) designWidth;
    OpenContent open;
    auto target = makeTarget (scale);
    fullRepaint (open, target, scale);

    for (auto _ : state)
        benchmark::DoNotOptimize (open.content.getBackdrop().imageBytes());

    const auto sizes = sharedPaintCacheSizes();
    state.counters["layer_bytes"] = (double) open.content.getBackdrop().imageBytes();
    state.counters["child_cache_bytes"] = childCacheBytes (open.content, scale);
    state.counters["fonts"] = sizes.fonts;
    state.counters["gradient_slots"] = sizes.gradientSlotsInUse;
    state.counters["paths"] = sizes.nonEmptyPaths;
}
} // namespace

BENCHMARK (BM_FullRepaint)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BusyTick)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CacheMemory)->Arg (1000)->Arg (2000)->Iterations (1);
