// The window's painting with the software renderer: one full repaint of the content (backdrop
// composed again, every child drawn from its cache), one busy tick between full repaints (the tick
// itself, then only what it repainted: the title wave and the hovered knob; and, while pads play, the
// sea, the whirlpool and the lit pad too), and the ticks of a whole window while a stream plays, painted
// as the platform's window paints them.

#include "ContentBackdrop.h"
#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "MarivelContent.h"
#include "PadGrid.h"
#include "PadTile.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "RecordingWindow.h"
#include "SeaView.h"
#include "ThreadRandom.h"
#include "Whirlpool.h"
#include "controls/Knob.h"
#include "look/DrawingHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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
            // The tick a full repaint falls due on, left out; not painted, since what is timed here is a
            // tick costing microseconds, and painting every sixteenth would make the run last minutes.
            state.PauseTiming();
            open.content.update();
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

// The busy tick while pads play: a chord sounding (the sea's keys, label glow and periodic bubbles),
// bubbles rising, the whirlpool's swirl, a lit pad. Timed: the tick, then what it repainted between full
// repaints (the title wave, the sea, the whirlpool and the lit pad tile), each area painted on its own.
void BM_BusyTickPadPlaying (benchmark::State& state)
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

// A processor fed in real time, block by block, with a steady stream of notes: every 512-sample block at
// 48 kHz starts `perBlock` new notes spread across it, each held for a few blocks; pitches step by
// fifths so none is pressed again while it sounds (the stream scripts/make_stream_midi.py writes).
struct NoteStream
{
    NoteStream (MarivelAudioProcessor& p, int notesPerBlock)
        : processor (p),
          perBlock (notesPerBlock),
          life (notesPerBlock > 4 ? 2 : 8),
          span (perBlock * life > 24 ? 48 : 24)
    {
        processor.prepareToPlay (rate, blockSize);
        midi.ensureSize (4096);
    }

    ~NoteStream() { processor.releaseResources(); }

    // Plays every block that has started by `seconds` of the stream's time.
    void playUntil (double seconds)
    {
        while ((double) blocks * blockSize < seconds * rate)
            playBlock();
    }

    void playBlock()
    {
        midi.clear();
        for (int k = 0; k < perBlock; ++k)
        {
            const int offset = k * (blockSize / perBlock);
            if (blocks >= life)
                midi.addEvent (juce::MidiMessage::noteOff (1, pitch (blocks - life, k)), juce::jmax (0, offset - 1));
            midi.addEvent (juce::MidiMessage::noteOn (1, pitch (blocks, k), (juce::uint8) 96), offset);
        }
        processor.processBlock (audio, midi);
        ++blocks;
    }

    int pitch (juce::int64 block, int k) const { return 36 + (int) ((7 * (block * perBlock + k)) % span); }

    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;
    MarivelAudioProcessor& processor;
    const int perBlock, life, span;
    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi;
    juce::int64 blocks = 0;
};

double paintPending (RecordingPeer& peer, juce::Image& frame)
{
    double pixels = 0.0;
    for (const auto& area : peer.paintPendingAreas (frame))
        pixels += (double) area.getWidth() * area.getHeight();
    return pixels;
}

// The painting of a tick that repaints the whole window, and of one between those; apart, so that an
// instruction-counting profiler can count each kind alone. The counters keep them from being folded into
// one function.
int fullPaints = 0, partialPaints = 0;

[[gnu::noinline]] double paintWholeWindow (RecordingPeer& peer, juce::Image& frame)
{
    ++fullPaints;
    return paintPending (peer, frame);
}

[[gnu::noinline]] double paintAnimatedAreas (RecordingPeer& peer, juce::Image& frame)
{
    ++partialPaints;
    return paintPending (peer, frame);
}

// One tick of the window and its painting; returns the pixels painted. Kept out of line so that an
// instruction-counting profiler can count it alone (valgrind --tool=callgrind --toggle-collect=...).
[[gnu::noinline]] double tickAndPaintWindow (MarivelContent& content, RecordingPeer& peer, juce::Image& frame)
{
    content.update();
    if (peer.getPendingAreas().getBounds() == peer.getComponent().getLocalBounds())
        return paintWholeWindow (peer, frame);
    return paintAnimatedAreas (peer, frame);
}

// The plug-in's window open while a stream plays, as a host shows it: the editor at a width in a window
// whose peer gathers the areas each tick repaints and paints them together, clipped to them, into a
// transparent image cleared under them (what the Linux window does before it copies them to the screen).
// Timed: every 16 ms tick of the window (the full repaints that fall due 8 times a second included) and
// its painting; the stream's own blocks are not. The pointer is away from the window.
void BM_BusyTickPlaying (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    // The same stream, bubbles and strums on every run when asked (a third argument of 1): what an
    // instruction count needs to compare two builds.
    if (state.range (2) != 0)
        threadRandom().setSeed (4242);
    MarivelAudioProcessor processor;
    NoteStream stream (processor, (int) state.range (1));
    MarivelAudioProcessorEditor editor (processor);
    ManualTickSources sources;
    editor.getContent().setTickSources (sources);
    editor.setSize (width, juce::roundToInt (width * (double) designHeight / designWidth));
    RecordingWindow window (editor);
    auto& peer = window.getRecordingPeer();
    juce::Image frame;
    const auto start = sources.now;
    double paintedPixels = 0.0;

    // Past the first full paint and a second of playing, so the sea's bubbles are in their steady state.
    for (int i = 0; i < 63; ++i)
    {
        sources.now += 0.016;
        stream.playUntil (sources.now - start);
        editor.getContent().update();
        peer.paintPendingAreas (frame);
    }

    for (auto _ : state)
    {
        sources.now += 0.016;
        state.PauseTiming();
        stream.playUntil (sources.now - start);
        state.ResumeTiming();

        paintedPixels += tickAndPaintWindow (editor.getContent(), peer, frame);
    }

    state.counters["painted_px_per_tick"] = benchmark::Counter (paintedPixels, benchmark::Counter::kAvgIterations);
    state.counters["bubbles"] = editor.getContent().getSea().countActiveBubbles();
}

// Pixel memory of the buffered children's cached images (4 bytes a pixel) at a scale.
double childCacheBytes (const MarivelContent& content, float scale)
{
    double bytes = 0.0;

    for (auto* child : content.getChildren())
        if (child->getCachedComponentImage() != nullptr && child->isVisible())
            bytes +=
                4.0 * std::ceil ((float) child->getWidth() * scale) * std::ceil ((float) child->getHeight() * scale);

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
BENCHMARK (BM_BusyTickPadPlaying)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond);
// Window width, new notes per block (16: the dense stream, 1: the light one), repeatable (1) or not.
BENCHMARK (BM_BusyTickPlaying)
    ->Args ({ 1000, 16, 0 })
    ->Args ({ 2000, 16, 0 })
    ->Args ({ 1000, 1, 0 })
    ->Unit (benchmark::kMillisecond);
// The same, repeatable and over a fixed 24 ticks (three of them full repaints), for counting
// instructions: valgrind --tool=callgrind --toggle-collect='*tickAndPaintWindow*' ...
BENCHMARK (BM_BusyTickPlaying)
    ->Args ({ 1000, 16, 1 })
    ->Args ({ 2000, 16, 1 })
    ->Args ({ 1000, 1, 1 })
    ->Iterations (24)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CacheMemory)->Arg (1000)->Arg (2000)->Iterations (1);
