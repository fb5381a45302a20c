#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/ComposedFrame.h"
#include "look/PixelLoops.h"

#include <vector>

// The main content's backdrop: deep water with light bands and rising bubbles, the panels, the sea
// panel, titles and captions, kept in three cached images and composed again only when asked (the
// editor tick's slow refresh, a tab change, a new scale-panel header); the little title wave beside
// the logo is the only part drawn live on every paint.
//
// Layers, each made at the physical pixel scale c (at least 1):
// - waves: opaque, a quarter of the resolution, stretched over the backdrop;
// - static: transparent, panels and texts, redrawn only when its inputs or the scale change;
// - background: opaque, waves + bubbles + static, what every paint blits.
class ContentBackdrop final : public BackdropPixels
{
public:
    // What the static layer draws besides the fixed captions.
    struct Texts
    {
        juce::String version;
        juce::String scaleHeader;
        bool headerWarm = false;
        juce::Rectangle<int> seaBounds;
    };

    // The next paint composes the backdrop again (waves and bubbles move on).
    void invalidateBackground() noexcept { backgroundDirty = true; }
    // The next paint also redraws the static layer (its texts or placement changed).
    void invalidateAll() noexcept { backgroundDirty = staticDirty = true; }

    // Composes the layers again if asked to or if g's scale changed, drawing nothing yet.
    void bringUpToDate (juce::Graphics& g, const Texts& texts);
    // Paints the backdrop over the content's design bounds (1000 x 470), up to date.
    void paint (juce::Graphics& g, const Texts& texts);

    const juce::Image& pixelsAt (float physicalScale) const override;
    uint32_t getCompositionCount() const noexcept override { return compositionCount; }

    bool hasStaticLayer() const noexcept { return staticImage.isValid(); }
    bool isBackgroundDirty() const noexcept { return backgroundDirty; }
    float getBackgroundScale() const noexcept { return backgroundScale; }
    juce::Image getBackgroundImage() const { return backgroundImage; }
    juce::Image getStaticImage() const { return staticImage; }
    juce::Image getWaveImage() const { return waveImage; }

    // Pixel memory of the three layers and the static layer's kept runs, for the memory figures.
    size_t imageBytes() const noexcept;

    // Times the static layer was drawn, so tests can tell a recompose from a full redraw.
    int getStaticRenderCount() const noexcept { return staticRenderCount; }

private:
    void renderLayers (float scale, const Texts& texts);
    void renderStaticLayer (float scale, const Texts& texts);
    void renderWaveLayer (float scale);
    void compose();
    bool drawOnWholePixels (juce::Graphics& g, float physicalScale);
    bool isOnWholePixels (float physicalScale) const noexcept;
    void cutTiles();
    static float layerScaleFor (float physicalScale) noexcept;
    static void paintTitleWave (juce::Graphics& g);

    // The composed layer cut in tiles sharing its pixels, each with the design area it covers.
    struct Tile
    {
        juce::Rectangle<int> design;
        juce::Point<int> origin; // in the layer's pixels
        juce::Image image;
    };
    static constexpr int tileColumns = 10, tileRows = 5;
    std::vector<Tile> tiles;
    const juce::ImagePixelData* tilesOf = nullptr; // the layer the tiles were cut from

    juce::Image backgroundImage, waveImage, staticImage;
    // The static layer again, as its runs that are not clear, taken after each redraw of it: what every
    // recompose lays over the backdrop.
    pixelLoops::KeptLayer keptStatic;
    pixelLoops::BilinearStretch waveStretch;
    float backgroundScale = 0.0f, staticScale = 0.0f;
    bool backgroundDirty = true, staticDirty = true;
    int staticRenderCount = 0;
    uint32_t compositionCount = 0;
};
