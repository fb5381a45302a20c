// The window's painting with the software renderer: one full repaint of the content (backdrop
// composed again, every child drawn from its cache) and one busy tick between full repaints (the
// tick itself, then only what it repainted: the title wave and the hovered knob; and, while everything
// plays, the sea, the whirlpool and the lit pad too).

#include "ContentBackdrop.h"
#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "MarivelContent.h"
#include "PadGrid.h"
#include "PadTile.h"
#include "PluginProcessor.h"
#include "SeaView.h"
#include "Whirlpool.h"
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

// The backdrop alone, composed again as every full repaint does: waves drawn small and stretched,
// bubbles, the static layer laid over, the result drawn into the window.
void BM_BackdropRecompose (benchmark::State& state)
{
    SharedPaintCacheUser cacheUser;
    const auto scale = (float) state.range (0) / (float) designWidth;
    auto target = makeTarget (scale);
    ContentBackdrop backdrop;
    const ContentBackdrop::Texts texts { "v1.0", "GAMMES", false, ContentLayout::sea };

    for (auto _ : state)
    {
        backdrop.invalidateBackground();
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        backdrop.paint (g, texts);
        benchmark::DoNotOptimize (target.getPixelData());
    }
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

// One idle tick between full repaints (pointer away, nothing playing): what the window costs 62.5
// times a second when nobody touches it, besides the framework's own timer.
void BM_IdleTick (benchmark::State& state)
{
    OpenContent open;
    open.sources.pointAt (nullptr);
    auto target = makeTarget (1.0f);
    fullRepaint (open, target, 1.0f);

    // Past the pointer hold, so the window is idle.
    for (int i = 0; i < 100; ++i)
    {
        open.sources.now += 0.016;
        open.content.update();
    }

    auto lastFull = open.sources.now;

    for (auto _ : state)
    {
        open.sources.now += 0.016;

        if (open.sources.now - lastFull >= 0.25)
        {
            state.PauseTiming();
            fullRepaint (open, target, 1.0f);
            lastFull = open.sources.now;
            open.sources.now += 0.016;
            state.ResumeTiming();
        }

        benchmark::DoNotOptimize (open.content.update());
    }
}

// A processor playing through the pads, as while the user plays: one pad held (lit, its chord sounding)
// and, every half second of the tick's clock, the next pad pressed instead, so a new chord reaches the
// sea (label and bubbles) and the whirlpool (suggestions) while the last one still sounds.
struct PlayingPads
{
    explicit PlayingPads (MarivelAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, 512);
        processor.pushUiNote (pad, 100, true);
        block();
    }

    ~PlayingPads() { processor.releaseResources(); }

    void playNext()
    {
        processor.pushUiNote (pad, 0, true);
        pad = (pad + 1) % 8;
        processor.pushUiNote (pad, 100, true);
        block();
    }

    void block()
    {
        midi.clear();
        processor.processBlock (audio, midi);
    }

    MarivelAudioProcessor& processor;
    juce::AudioBuffer<float> audio { 2, 512 };
    juce::MidiBuffer midi;
    int pad = 0;
};

// The busy tick while everything animates: a chord sounding (the sea's keys, label glow and periodic
// bubbles), bubbles rising, the whirlpool's swirl, a lit pad. Timed: the tick, then what it repainted
// between full repaints (the title wave, the sea, the whirlpool and the lit pad tile). The sea's bubbles
// move on the real clock while the iterations run much faster than 16 ms, so its pool runs close to full:
// the heaviest sea there is.
void BM_BusyTickPlaying (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / (float) designWidth;
    OpenContent open;
    PlayingPads playing (open.processor);
    auto target = makeTarget (scale);
    auto& content = open.content;
    open.sources.pointAt (&content.getSea());
    fullRepaint (open, target, scale);
    auto lastFull = open.sources.now;
    auto lastChord = open.sources.now;

    for (auto _ : state)
    {
        open.sources.now += 0.016;

        if (open.sources.now - lastChord >= 0.5 || open.sources.now - lastFull >= 0.125)
        {
            state.PauseTiming();
            if (open.sources.now - lastChord >= 0.5)
            {
                playing.playNext();
                lastChord = open.sources.now;
            }
            if (open.sources.now - lastFull >= 0.125)
            {
                fullRepaint (open, target, scale);
                lastFull = open.sources.now;
                open.sources.now += 0.016;
            }
            state.ResumeTiming();
        }

        content.update();
        paintArea (content, target, scale, ContentLayout::titleWave);
        paintArea (content, target, scale, content.getSea().getBounds());
        paintArea (content, target, scale, content.getWhirlpool().getBounds());
        auto& tile = content.getPads().getTile (playing.pad);
        paintArea (content, target, scale, content.getLocalArea (&tile, tile.getLocalBounds()));
    }

    state.counters["bubbles"] = content.getSea().countActiveBubbles();
    state.counters["lit_pad"] = open.processor.getLastPadIndex();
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
BENCHMARK (BM_BackdropRecompose)->Arg (1000)->Arg (2000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BusyTick)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BusyTickPlaying)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CacheMemory)->Arg (1000)->Arg (2000)->Iterations (1);
