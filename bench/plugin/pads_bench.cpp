// The pad panel's share of the interface tick: the grid's update (settings, pads and the lit pad read,
// eight change checks) and the repaint of the lit tile that follows it, at the window's scales.
// The idle case is the same tick with no pad lit: nothing is repainted.

#include "PadGrid.h"
#include "PluginProcessor.h"
#include "look/DrawingHelpers.h"
#include "look/LiquidLook.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int padPanelWidth = 208;
constexpr int padPanelHeight = 258;

// A processor with one pad held (so it is lit), and the grid as the window shows it.
struct LitPads
{
    explicit LitPads (bool holdPad)
    {
        grid.setLookAndFeel (&look);
        grid.setBounds (0, 0, padPanelWidth, padPanelHeight);
        processor.prepareToPlay (48000.0, 512);
        if (holdPad)
            processor.pushUiNote (litPad, 100, true);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        grid.update();
    }

    ~LitPads()
    {
        grid.setLookAndFeel (nullptr);
        processor.releaseResources();
    }

    static constexpr int litPad = 2;
    SharedPaintCacheUser cacheUser;
    LiquidLook look;
    MarivelAudioProcessor processor;
    PadGrid grid { processor };
};

void paintArea (juce::Component& c, juce::Image& target, float scale, juce::Rectangle<int> area)
{
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    c.paintEntireComponent (g, false);
}

void tick (benchmark::State& state, bool holdPad)
{
    const auto scale = (float) state.range (0) / (float) designWidth;
    LitPads pads (holdPad);
    juce::Image target (juce::Image::RGB, juce::roundToInt (padPanelWidth * scale),
                        juce::roundToInt (padPanelHeight * scale), true, juce::SoftwareImageType());
    paintArea (pads.grid, target, scale, pads.grid.getLocalBounds()); // the tiles' cached images are made once

    const auto litArea = pads.grid.getTile (LitPads::litPad).getBounds();
    for (auto _ : state)
    {
        const bool animating = pads.grid.update();
        if (animating)
            paintArea (pads.grid, target, scale, litArea);
        benchmark::DoNotOptimize (animating);
    }
}

void BM_PadsTickWithLitPad (benchmark::State& state)
{
    tick (state, true);
}
void BM_PadsTickIdle (benchmark::State& state)
{
    tick (state, false);
}
} // namespace

BENCHMARK (BM_PadsTickWithLitPad)->Arg (700)->Arg (1000)->Arg (2000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PadsTickIdle)->Arg (1000)->Unit (benchmark::kMicrosecond);
