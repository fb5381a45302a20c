#include "ContentBackdrop.h"

#include "ContentLayout.h"
#include "look/DrawingHelpers.h"
#include "look/LayerImages.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
const juce::Rectangle<int> designBounds { 0, 0, designWidth, designHeight };
const juce::Rectangle<float> designArea = designBounds.toFloat();

// A scale change smaller than this does not remake the layers.
constexpr float scaleTolerance = 0.01f;
// The wave layer is drawn at this fraction of the backdrop's resolution, then stretched.
constexpr float waveResolution = 0.25f;

constexpr float panelCorner = 8.0f;
const juce::Rectangle<float> panels[] = { ContentLayout::leftColumnPanel.toFloat(),
                                          ContentLayout::controlPanel.toFloat(), ContentLayout::padsPanel.toFloat() };

constexpr float seaPanelCorner = 10.0f;
constexpr int seaPanelGradientSlot = 7;
const juce::Colour seaPanelTop { 0x40061a22 };
const juce::Colour seaPanelBottom { 0xd0010608 };
const juce::Colour seaPanelOutline = Palette::white.withAlpha ((juce::uint8) 13);

// The line between the tab selector and the grid of tab controls.
const juce::Rectangle<float> divider = ContentLayout::tabDivider.toFloat();
const juce::Colour dividerColour = Palette::white.withAlpha ((juce::uint8) 13);

struct Caption
{
    const char* text; // UTF-8; empty for the texts that change (version, scale header)
    juce::Colour colour;
    float height;
    bool bold;
    float kerning;
    juce::Rectangle<int> area;
    juce::Justification justification;
};

const Caption fixedCaptions[] = {
    { "marivel", Palette::white, 18.0f, true, -0.02f, { 52, 8, 110, 24 }, juce::Justification::centredLeft },
    { "CHORDS", Palette::accent, 7.5f, true, 0.45f, { 142, 8, 80, 14 }, juce::Justification::centredLeft },
    { "KESTROV Rizovuz", Palette::textDim, 6.5f, true, 0.3f, { 142, 20, 120, 12 }, juce::Justification::centredLeft },
    { u8"ENCHAÎNEMENTS", Palette::textDim, 8.0f, true, 0.2f, { 10, 442, 180, 14 }, juce::Justification::centred },
    { "PADS", Palette::textDim, 8.5f, true, 0.2f, { 776, 197, 40, 18 }, juce::Justification::centredLeft },
};

const Caption versionCaption { "",
                               Palette::textDim.withAlpha ((juce::uint8) 178),
                               8.5f,
                               false,
                               0.05f,
                               { 908, 9, 54, 20 },
                               juce::Justification::centredRight };
const Caption headerCaption {
    "", Palette::textDim, 8.0f, true, 0.16f, ContentLayout::scaleHeader, juce::Justification::centredLeft
};

// The title wave: 25 points from x 20 to 44 around y 20.
constexpr int titleWavePath = 5;
constexpr int titleWavePoints = 25;

void drawCaption (juce::Graphics& g, const Caption& caption, const juce::String& text, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (getCachedFont (caption.height, caption.bold ? juce::Font::bold : juce::Font::plain, caption.kerning));
    g.drawText (text, caption.area, caption.justification, true);
}

void drawSeaPanel (juce::Graphics& g, juce::Rectangle<float> sea)
{
    setCachedGradientFill (g, seaPanelGradientSlot, seaPanelTop, { 0.0f, sea.getY() }, seaPanelBottom,
                           { 0.0f, sea.getBottom() }, false);
    g.fillRoundedRectangle (sea, seaPanelCorner);
    g.setColour (seaPanelOutline);
    g.drawRoundedRectangle (sea.getX() + 0.5f, sea.getY() + 0.5f, juce::jmax (0.0f, sea.getWidth() - 1.0f),
                            juce::jmax (0.0f, sea.getHeight() - 1.0f), seaPanelCorner, 1.0f);
}

// Maps design units onto exactly the whole image, whatever rounding made its size.
juce::AffineTransform designToImage (const juce::Image& image)
{
    return juce::AffineTransform::scale ((float) image.getWidth() / (float) designWidth,
                                         (float) image.getHeight() / (float) designHeight);
}

bool sameSize (const juce::Image& image, juce::Rectangle<int> size)
{
    return image.isValid() && image.getBounds() == size;
}
} // namespace

float ContentBackdrop::layerScaleFor (float physicalScale) noexcept
{
    // Never below 1: a shrunk window shows the design-size layers scaled down.
    return juce::jmax (1.0f, std::isfinite (physicalScale) ? physicalScale : 1.0f);
}

void ContentBackdrop::bringUpToDate (juce::Graphics& g, const Texts& texts)
{
    const auto scale = layerScaleFor (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (backgroundDirty || ! backgroundImage.isValid() || std::abs (scale - backgroundScale) > scaleTolerance)
        renderLayers (scale, texts);
}

const juce::Image& ContentBackdrop::pixelsAt (float physicalScale) const
{
    static const juce::Image none;
    return ! backgroundDirty && isOnWholePixels (physicalScale) ? backgroundImage : none;
}

void ContentBackdrop::paint (juce::Graphics& g, const Texts& texts)
{
    bringUpToDate (g, texts);
    const auto physical = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The layer covers exactly the design rectangle, so a rounded image size leaves no seam.
    if (! drawOnWholePixels (g, physical))
        g.drawImageTransformed (backgroundImage, designToImage (backgroundImage).inverted());
    paintTitleWave (g);
}

bool ContentBackdrop::isOnWholePixels (float physicalScale) const noexcept
{
    return std::isfinite (physicalScale) && backgroundImage.isValid()
        && std::abs ((float) backgroundImage.getWidth() / ((float) designWidth * physicalScale) - 1.0f) <= 1.0e-4f
        && std::abs ((float) backgroundImage.getHeight() / ((float) designHeight * physicalScale) - 1.0f) <= 1.0e-4f;
}

bool ContentBackdrop::drawOnWholePixels (juce::Graphics& g, float physicalScale)
{
    // When the layer's pixels are the window's, it is drawn tile by tile, and only the tiles the repainted
    // areas reach: the framework clips an image to those areas over the image's whole height, which for
    // the whole backdrop under a few small areas costs more than copying them.
    if (! isOnWholePixels (physicalScale))
        return false;

    if (tiles.empty() || tilesOf != backgroundImage.getPixelData())
        cutTiles();

    const auto toDesign = designToImage (backgroundImage).inverted();
    for (const auto& tile : tiles)
    {
        if (! g.clipRegionIntersects (tile.design))
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (tile.design);
        g.drawImageTransformed (tile.image,
                                juce::AffineTransform::translation (tile.origin.toFloat()).followedBy (toDesign));
    }
    return true;
}

void ContentBackdrop::cutTiles()
{
    tiles.clear();
    tilesOf = backgroundImage.getPixelData();
    const auto toImage = designToImage (backgroundImage);
    for (int row = 0; row < tileRows; ++row)
        for (int column = 0; column < tileColumns; ++column)
        {
            const auto design = juce::Rectangle<int>::leftTopRightBottom (
                designWidth * column / tileColumns, designHeight * row / tileRows,
                designWidth * (column + 1) / tileColumns, designHeight * (row + 1) / tileRows);
            // Whole pixels of the layer, edge to edge with the next tile's.
            const auto pixels =
                juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt ((float) design.getX() * toImage.mat00),
                                                          juce::roundToInt ((float) design.getY() * toImage.mat11),
                                                          juce::roundToInt ((float) design.getRight() * toImage.mat00),
                                                          juce::roundToInt ((float) design.getBottom() * toImage.mat11))
                    .getIntersection (backgroundImage.getBounds());
            tiles.push_back ({ design, pixels.getPosition(), backgroundImage.getClippedImage (pixels) });
        }
}

void ContentBackdrop::renderLayers (float scale, const Texts& texts)
{
    const auto size = layerImageBounds (designBounds, scale);

    if (! sameSize (backgroundImage, size))
        backgroundImage = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);

    // A scale within the tolerance can still round to another size: the static layer must match it to be
    // laid over.
    if (staticDirty || ! sameSize (staticImage, size) || std::abs (scale - staticScale) > scaleTolerance)
    {
        prepareLayerImage (staticImage, designBounds, scale);
        renderStaticLayer (scale, texts);
    }

    renderWaveLayer (scale);
    compose();
    backgroundScale = scale;
    backgroundDirty = false;
}

void ContentBackdrop::renderStaticLayer (float scale, const Texts& texts)
{
    {
        juce::Graphics g (staticImage);
        g.addTransform (designToImage (staticImage));

        for (const auto& panel : panels)
            drawPanel (g, panel, panelCorner);

        drawSeaPanel (g, texts.seaBounds.toFloat());

        for (const auto& caption : fixedCaptions)
            drawCaption (g, caption, juce::String::fromUTF8 (caption.text), caption.colour);

        drawCaption (g, versionCaption, texts.version, versionCaption.colour);
        drawCaption (g, headerCaption, texts.scaleHeader, texts.headerWarm ? Palette::warm : headerCaption.colour);

        g.setColour (dividerColour);
        g.fillRect (divider);
    }

    // Taken once the drawing is done, for every recompose until the next redraw.
    keptStatic.take (staticImage);
    staticScale = scale;
    staticDirty = false;
    ++staticRenderCount;
}

void ContentBackdrop::renderWaveLayer (float scale)
{
    const auto size = layerImageBounds (designBounds, scale * waveResolution);

    if (! sameSize (waveImage, size))
        waveImage = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);

    juce::Graphics g (waveImage);
    g.addTransform (designToImage (waveImage));
    drawWaves (g, designArea);
}

void ContentBackdrop::compose()
{
    // The waves, stretched bilinearly over the whole backdrop, the bubbles, then the panels and texts.
    waveStretch.apply (waveImage, backgroundImage);
    {
        juce::Graphics g (backgroundImage);
        g.addTransform (designToImage (backgroundImage));
        drawBubbles (g, designArea);
    }
    keptStatic.blendOver (backgroundImage);
    ++compositionCount;
}

void ContentBackdrop::paintTitleWave (juce::Graphics& g)
{
    const auto t = animationTime();
    auto& path = scratchPaths()[titleWavePath];
    path.clear();

    for (int i = 0; i < titleWavePoints; ++i)
    {
        const juce::Point<float> point { 20.0f + (float) i, 20.0f + 3.5f * std::sin (0.42f * (float) i + 2.0f * t) };

        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    // Its 2-unit stroke reaches a unit beyond its points.
    const ScopedShapeClip clip (g, path.getBounds().expanded (1.0f));
    g.setColour (Palette::accent);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

size_t ContentBackdrop::imageBytes() const noexcept
{
    const auto bytes = [] (const juce::Image& image) -> size_t {
        if (! image.isValid())
            return 0;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        return (size_t) data.lineStride * (size_t) image.getHeight();
    };

    return bytes (backgroundImage) + bytes (staticImage) + bytes (waveImage) + keptStatic.bytes();
}
