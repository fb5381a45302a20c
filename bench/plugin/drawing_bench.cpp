#include "PluginProcessor.h"
#include "controls/Knob.h"
#include "look/DrawingHelpers.h"
#include "look/LiquidLook.h"
#include "look/Palette.h"
#include "look/PixelLoops.h"

#include <benchmark/benchmark.h>

// The shared drawing helpers and the knob, painted with the software renderer into images of the
// given scale (1 = design size). The background waves are remade at every full repaint; the hovered
// knob is repainted every interface tick.

static void BM_WavesAndBubbles (benchmark::State& state)
{
    SharedPaintCacheUser user;
    const float scale = (float) state.range (0);
    const auto size = layerImageBounds ({ 0, 0, designWidth, designHeight }, scale);
    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), true);
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) designWidth, (float) designHeight);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawWaves (g, area);
        drawBubbles (g, area);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_WavesAndBubbles)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_Panel (benchmark::State& state)
{
    SharedPaintCacheUser user;
    juce::Image image (juce::Image::ARGB, 600, 300, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawPanel (g, { 10.0f, 10.0f, 564.0f, 268.0f }, 8.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_Panel)->Unit (benchmark::kMicrosecond);

static void BM_KnobRepaint (benchmark::State& state)
{
    SharedPaintCacheUser user;
    MarivelAudioProcessor processor;
    LiquidLook look;
    Knob knob (processor.getParameterState(), "velCurve", "Courbe", true);
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 73, 66);
    const float scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, 73 * (int) scale, 66 * (int) scale, true);

    for (auto _ : state)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    knob.setLookAndFeel (nullptr);
}
BENCHMARK (BM_KnobRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_CachedFontHit (benchmark::State& state)
{
    SharedPaintCacheUser user;
    for (float h : { 8.0f, 8.5f, 8.6f, 8.8f, 9.0f, 9.5f, 10.0f, 10.5f, 12.5f, 13.0f })
        getCachedFont (h, juce::Font::bold, 0.1f);

    for (auto _ : state)
        benchmark::DoNotOptimize (getCachedFont (13.0f, juce::Font::bold, 0.1f));
}
BENCHMARK (BM_CachedFontHit);

// A layer laid into a view's frame in a plain loop (a 500 x 100 layer over an RGB frame): clear (most of
// a name's or a circle's layer), opaque (the keyboard's) and half transparent (the whirlpool's disc).
static void BM_LayerIntoFrame (benchmark::State& state)
{
    const uint32_t alpha = (uint32_t) state.range (0);
    juce::Image layer (juce::Image::ARGB, 500, 100, true), frame (juce::Image::RGB, 500, 100, true);
    layer.clear (layer.getBounds(), juce::Colour (0xff3080c0).withAlpha ((juce::uint8) alpha));
    for (auto _ : state)
    {
        pixelLoops::blendArgbOverRgb (layer, frame, {}, frame.getBounds());
        benchmark::DoNotOptimize (frame.getPixelData());
    }
    state.SetItemsProcessed (state.iterations() * 500 * 100);
}
BENCHMARK (BM_LayerIntoFrame)->Arg (0)->Arg (255)->Arg (128);

// A bubble's sprite (22 x 22, a translucent ring) laid into a view's frame at an opacity, as the sea lays
// each of its bubbles: straight from the image (0) or from its bytes kept in the frame's layout (1). Items:
// the sprite's pixels.
static void BM_SpriteIntoFrame (benchmark::State& state)
{
    juce::Image sprite (juce::Image::ARGB, 22, 22, true), frame (juce::Image::RGB, 200, 100, true);
    {
        juce::Graphics g (sprite);
        g.setColour (Palette::accent.withAlpha (0.6f));
        g.drawEllipse (2.0f, 2.0f, 18.0f, 18.0f, 2.0f);
        g.setColour (Palette::white.withAlpha (0.3f));
        g.fillEllipse (6.0f, 5.0f, 5.0f, 4.0f);
    }
    pixelLoops::KeptImage kept;
    kept.take (sprite);
    const bool fromKept = state.range (0) != 0;
    int x = 0;
    for (auto _ : state)
    {
        x = (x + 37) % 170;
        if (fromKept)
            kept.blendOver (frame, { x, 40 }, frame.getBounds(), 150);
        else
            pixelLoops::blendArgbOverRgb (sprite, frame, { x, 40 }, frame.getBounds(), 150);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
    state.SetItemsProcessed (state.iterations() * 22 * 22);
}
BENCHMARK (BM_SpriteIntoFrame)->Arg (0)->Arg (1);

// A key's image laid into the keyboard's layer, as the sea does for every lit or black key it repaints:
// an ARGB image the size of a key and its glow (21 x 95 at scale 1) blended over an ARGB layer, along a
// row of keys within a clip. Items: the key images' pixels laid, before the clip.
static void BM_KeyBlend (benchmark::State& state)
{
    const int scale = (int) state.range (0);
    juce::Image key (juce::Image::ARGB, 21 * scale, 95 * scale, true);
    {
        juce::Graphics g (key);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.setColour (Palette::accent.withAlpha (0.35f));
        g.fillRoundedRectangle (0.5f, 0.5f, 20.0f, 94.0f, 6.0f);
        g.setGradientFill (
            juce::ColourGradient (Palette::white, 0.0f, 3.0f, Palette::accent.withAlpha (0.8f), 0.0f, 90.0f, false));
        g.fillRoundedRectangle (3.0f, 3.0f, 15.0f, 88.0f, 3.0f);
    }
    juce::Image layer (juce::Image::ARGB, 1000 * scale, 110 * scale, true);
    layer.clear (layer.getBounds(), Palette::white.withAlpha (0.5f));
    const auto clip = layer.getBounds().reduced (4 * scale);
    int64_t pixels = 0;

    for (auto _ : state)
    {
        for (int x = 0; x < layer.getWidth(); x += 15 * scale)
        {
            pixelLoops::blendArgbOver (key, layer, { x - 3 * scale, 8 * scale }, clip);
            pixels += key.getWidth() * key.getHeight();
        }
        benchmark::DoNotOptimize (layer.getPixelData());
    }
    state.SetItemsProcessed (pixels);
}
BENCHMARK (BM_KeyBlend)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
