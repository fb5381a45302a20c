// The sea's painting: bubbles, the chord's name, the keyboard and the water over it. The keyboard and
// the name are kept in layers at the pixel scale; a tick repaints only what moved or changed.

#include "SeaView.h"

#include "HarmonyTables.h"
#include "SeaKeys.h"
#include "TickSources.h"
#include "look/DrawingHelpers.h"
#include "look/LayerImages.h"
#include "look/Palette.h"
#include "Utf8Text.h"

#include <cmath>
#include <cstring>

using marivel::ChordLabel;
using marivel::pitchClass;
using marivel::scaleMask;

using seakeys::isBlackNote;

namespace
{
bool hasPitchClass (uint16_t mask, int pc)
{
    return ((mask >> pc) & 1) != 0;
}

// Colours.
const juce::Colour bedTop { 0xff072630 };
const juce::Colour bedBottom { 0xff020a0e };
const juce::Colour whiteKeyInScale { 0xff1c4752 };
const juce::Colour whiteKeyInScaleBottom { 0xff112c33 };
const juce::Colour whiteKeyOutOfScale { 0xff0e2128 };
const juce::Colour whiteKeyOutOfScaleBottom { 0xff081419 };
const juce::Colour blackKeyInScale { 0xff1f4c57 };
const juce::Colour blackKeyOutOfScale { 0xff081419 };
const juce::Colour keyShadow { 0xff01070a };
const juce::Colour surfaceHighlight { 0xccd8fffa };
const juce::Colour surfaceGlow = Palette::accent.withAlpha ((juce::uint8) 64);
const juce::Colour waterColour = Palette::white.withAlpha ((juce::uint8) 11);
const juce::Colour heldMarkColour = Palette::white.withAlpha ((juce::uint8) 230);

// The lines over the keys: five water lines, thicker as they go down, and the surface line's two strokes.
constexpr int numWaterLines = 5;
constexpr float surfaceGlowThickness = 4.0f, surfaceHighlightThickness = 1.2f;

float waterLineThickness (int j)
{
    return 2.0f + 0.4f * (float) j;
}

// Where a water line runs, as a share of the keyboard's height below its top, and its two waves.
float waterLineLevel (int j)
{
    return 0.15f + 0.16f * (float) j;
}
constexpr float waterWave = 5.0f, waterRipple = 3.0f;

// How far below the keyboard's top the water lines reach: the lowest one's level, its waves, its stroke
// (its gentle joins reach no further than its thickness) and a pixel.
float waterLinesReach (float keyboardHeight)
{
    constexpr int lowest = numWaterLines - 1;
    return waterLineLevel (lowest) * keyboardHeight + waterWave + waterRipple + waterLineThickness (lowest) + 1.0f;
}

void pathThrough (juce::Path& path, const std::vector<juce::Point<float>>& points)
{
    path.clear();
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i == 0)
            path.startNewSubPath (points[i]);
        else
            path.lineTo (points[i]);
    }
}

// Gradient slots and scratch paths the sea owns.
constexpr int layerGradientSlot = 5;
constexpr int keyGradientSlot = 6;
constexpr int waterPathIndex = 6;
constexpr int surfacePathIndex = 7;

// The bed around the keys: its margin and corner, in the view's units.
constexpr float bedMargin = 4.0f;
constexpr float bedCorner = 8.0f;
// How far above the keys the surface line reaches: its offset, its waves, half its stroke and a pixel.
constexpr float surfaceReach = 14.0f;
// A bubble's image reaches this far beyond its size (its outline, the image's margin and rounding).
constexpr float bubbleReach = 3.0f;
constexpr float smallestBubbleSprite = 1.75f;
// The chord's name: fonts, and the room the degree gets.
const char* const emptyLabelText = u8"JOUE UNE NOTE";
constexpr float emptyFontHeight = 12.0f, emptyKerning = 0.2f;
constexpr float symbolFontHeight = 40.0f, symbolKerning = -0.02f;
constexpr float degreeFontHeight = 20.0f, degreeWidth = 160.0f;
constexpr float notesFontHeight = 9.5f, notesKerning = 0.1f;

// Parts of the keyboard drawn over the unlit white keys.
constexpr int soundingWhiteKeys = 1, blackKeys = 2, soundingBlackKeys = 4, allKeyParts = 7;
constexpr float blackKeyHeight = 0.6f; // of the keyboard's height

// Draws view coordinates into a layer image that covers `area` at the pixel scale.
juce::AffineTransform layerTransform (juce::Rectangle<float> area, float scale)
{
    return juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale);
}

// The layer's pixels under a view area, grown by one for the edges' smoothing.
juce::Rectangle<int> layerPixels (juce::Rectangle<float> area, juce::Rectangle<float> layerArea, float scale)
{
    return area.transformedBy (layerTransform (layerArea, scale)).getSmallestIntegerContainer().expanded (1);
}

// Adds an area to a list of areas none of which touch: any it touches are merged into it, so a run of
// neighbouring keys is drawn again as one area rather than many splinters.
void addMerged (juce::Array<juce::Rectangle<int>>& areas, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    for (int i = areas.size(); --i >= 0;)
    {
        if (areas.getReference (i).expanded (1).intersects (area))
        {
            area = area.getUnion (areas.getReference (i));
            areas.remove (i);
            i = areas.size(); // the grown area may now touch one already passed
        }
    }
    areas.add (area);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

// The columns a text of this width takes when centred across `width`.
juce::Range<float> centredSpan (float width, float textWidth)
{
    return { 0.5f * (width - textWidth), 0.5f * (width + textWidth) };
}

bool sameLabel (const ChordLabel& a, const ChordLabel& b)
{
    return a.valid == b.valid && a.symbol == b.symbol && a.degree == b.degree && a.notes == b.notes;
}

// A sounding key is drawn warm when it is the chord's bass.
juce::Colour soundingColour (int note, int bass)
{
    return note == bass ? Palette::warm : Palette::accent;
}

// The keys drawn over the unlit white keys: a sounding white key's glow and body, a black key's shadow,
// body and dot, and their gradients from the key's top to its bottom.
struct KeyGradientColours
{
    juce::Colour top, bottom;
};
constexpr float glowCorner = 4.0f, whiteKeyCorner = 3.0f, blackKeyCorner = 2.5f;

juce::Rectangle<float> glowArea (juce::Rectangle<float> key)
{
    return key.expanded (2.0f, 0.0f);
}
juce::Rectangle<float> shadowArea (juce::Rectangle<float> key)
{
    return key.expanded (1.0f);
}
juce::Rectangle<float> blackKeyDot (juce::Rectangle<float> key)
{
    return { key.getCentreX() - 1.5f, key.getBottom() - 7.5f, 3.0f, 3.0f };
}
juce::Colour glowColour (juce::Colour sounding)
{
    return sounding.withAlpha ((juce::uint8) 64);
}
const juce::Colour blackKeyDotColour = Palette::accent.withAlpha (0.5f);

KeyGradientColours soundingWhiteGradient (juce::Colour sounding)
{
    return { sounding.withAlpha ((juce::uint8) 250), sounding.withAlpha ((juce::uint8) 140) };
}
KeyGradientColours blackKeyGradient (bool inScale)
{
    const auto body = inScale ? blackKeyInScale : blackKeyOutOfScale;
    return { body.withAlpha (0.9f), body.withAlpha (0.35f) };
}
KeyGradientColours soundingBlackGradient (juce::Colour sounding)
{
    return { sounding.withAlpha ((juce::uint8) 250), sounding.withAlpha ((juce::uint8) 128) };
}

void setKeyGradient (juce::Graphics& g, int slot, KeyGradientColours colours, juce::Rectangle<float> key)
{
    setCachedGradientFill (g, slot, colours.top, { 0.0f, key.getY() }, colours.bottom, { 0.0f, key.getBottom() },
                           false);
}

juce::Rectangle<float> heldMark (juce::Rectangle<float> key, bool black)
{
    const float y = key.getBottom() - (black ? 14.0f : 20.0f);
    return { key.getCentreX() - 3.0f, y - 3.0f, 6.0f, 6.0f };
}
} // namespace

float SeaView::clockTime() const
{
    return (float) std::fmod (tickSources->nowSeconds(), 100000.0);
}

float SeaView::labelOpacity() const
{
    return juce::jlimit (0.3f, 1.0f, glow);
}

//==============================================================================
// What a tick repaints.

void SeaView::repaintChanges()
{
    // The water and the surface line move with the clock on every frame; below the water lines the
    // keyboard changes only where keys start or stop sounding.
    repaint (keysChanged() ? waterArea() : waterArea().withBottom (waterLinesBottom()));

    const auto bubbleArea = bubblesArea().getUnion (paintedBubbles);
    if (! bubbleArea.isEmpty())
        repaint (bubbleArea);

    // A new name: where the last one was and where the new one goes.
    if (! labelImage.isValid() || (labelDirty && ! sameLabel (label, labelInImage)))
        repaint (paintedLabel.getUnion (labelPaintArea (labelLayout)));
    else if (labelOpacity() != paintedLabelOpacity)
        repaint (paintedLabel.getUnion (labelPaintArea (layoutInImage)));
}

juce::Rectangle<int> SeaView::waterArea() const
{
    return juce::Rectangle<float> (keyboardArea.getX() - 2.0f * bedMargin, keyboardArea.getY() - surfaceReach,
                                   keyboardArea.getWidth() + 4.0f * bedMargin,
                                   keyboardArea.getHeight() + surfaceReach + bedMargin + 1.0f)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

int SeaView::waterLinesBottom() const
{
    return (int) std::ceil (keyboardArea.getY() + waterLinesReach (keyboardArea.getHeight()));
}

bool SeaView::keysChanged() const
{
    if (keysDirty || ! keysImage.isValid())
        return true;
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const bool sounding = isSounding (note);
        if (sounding != seakeys::testBit (soundingInImage, note)
            || (sounding && soundingColour (note, bassNote) != soundingColour (note, bassInImage)))
            return true;
    }
    return false;
}

juce::Rectangle<float> SeaView::bubbleBounds (const Bubble& b) const
{
    const float endY = labelArea.getBottom();
    const float p = juce::jlimit (0.0f, 1.0f, (b.startY - b.y) / juce::jmax (b.startY - endY, 1.0f));
    const float reach = juce::jmax (smallestBubbleSprite, (0.6f * p + 0.7f) * b.radius) + bubbleReach;
    return { b.x - reach, b.y - reach, 2.0f * reach, 2.0f * reach };
}

juce::Rectangle<int> SeaView::bubblesArea() const
{
    // Bubbles still rising behind the keys' opaque middle are not drawn.
    const auto hidden = getOpaqueArea().toFloat();
    juce::Rectangle<float> area;
    for (const auto& b : bubbles)
        if (b.active && ! hidden.contains (bubbleBounds (b)))
            area = area.getUnion (bubbleBounds (b));
    return area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

juce::Rectangle<int> SeaView::labelPaintArea (const LabelLayout& layout) const
{
    return (layout.area + labelArea.getPosition())
        .getSmallestIntegerContainer()
        .expanded (1)
        .getIntersection (getLocalBounds());
}

juce::Rectangle<int> SeaView::getOpaqueArea() const
{
    // The bed's full rows, away from its rounded corners and a little in from every edge, so that at any
    // scale the pixels there come from opaque layer pixels only.
    if (keyboardArea.isEmpty())
        return {};
    const auto inner = keyboardArea.expanded (bedMargin).reduced (2.0f, bedCorner + 2.0f);
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (inner.getX()), (int) std::ceil (inner.getY()),
                                                     (int) std::floor (inner.getRight()),
                                                     (int) std::floor (inner.getBottom()));
}

//==============================================================================
// Painting.

void SeaView::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Below one pixel a unit the layers are made at one and drawn smaller: the sounding keys are then drawn
    // live at the window's pixels over the unlit layers, as their finer edges need, rather than kept.
    keysDrawnLive = physical < 0.99f;
    prepareLayers (juce::jmax (1.0f, physical));
    const float time = clockTime();
    const auto clip = g.getClipBounds();

    if (frame.begin (g, *this, underlay, opaqueKeysInFrame (physical)))
    {
        paintFramed (time);
        frame.end (g);
    }
    else
    {
        paintDirect (g, time);
    }

    // What the screen shows afterwards: outside the clip, what an earlier paint left there.
    const auto bubblesNow = bubblesArea();
    paintedBubbles = clip.contains (paintedBubbles) ? bubblesNow : paintedBubbles.getUnion (bubblesNow);
    const auto labelNow = labelPaintArea (layoutInImage);
    const bool labelShownWhole = clip.contains (paintedLabel.getUnion (labelNow));
    paintedLabel = labelShownWhole ? labelNow : paintedLabel.getUnion (labelNow);
    paintedLabelOpacity = labelShownWhole ? labelOpacity() : -1.0f;
}

void SeaView::paintDirect (juce::Graphics& g, float time)
{
    paintBubbles ([&] (const juce::Image& sprite, juce::Point<float> origin, float opacity) {
        g.setOpacity (opacity);
        g.drawImageTransformed (sprite, juce::AffineTransform::scale (1.0f / imageScale).translated (origin));
    });
    g.setOpacity (labelOpacity());
    g.drawImageTransformed (labelImage, juce::AffineTransform::scale (1.0f / imageScale)
                                            .translated (labelArea.getPosition() + layoutInImage.area.getPosition()));
    g.setOpacity (1.0f);

    if (keysDrawnLive)
        paintKeysLive (g);
    else
        drawPieces (g, keyPieces, keyPieceAreas);
    paintHeldMarks (g);
    paintWaterLines (g, time);
    paintSurfaceLine (g, time);
}

juce::Rectangle<int> SeaView::opaqueKeysInFrame (float frameScale) const
{
    // The keys' opaque middle is laid over everything blended before it: no backdrop needed under it.
    if (keysDrawnLive || ! keyPieces[opaquePiece].isValid())
        return {};
    return ViewFrame::wholePixelArea (keyPieces[opaquePiece], keyPieceOrigin (opaquePiece), imageScale, frameScale);
}

juce::Point<float> SeaView::keyPieceOrigin (int piece) const
{
    return keysArea.getPosition() + keyPieceAreas[piece].getPosition().toFloat() / imageScale;
}

void SeaView::paintFramed (float time)
{
    // The same layers in the same order, blended straight into the frame over the backdrop.
    paintBubbles ([&] (const juce::Image& sprite, juce::Point<float> origin, float opacity) {
        frame.blendLayer (sprite, origin, imageScale, opacity);
    });
    frame.blendLayer (labelImage, labelArea.getPosition() + layoutInImage.area.getPosition(), imageScale,
                      labelOpacity());
    for (int i = 0; i < numKeyPieces; ++i)
        frame.blendLayer (keyPieces[i], keyPieceOrigin (i), imageScale);

    // The held keys' marks, as the framework fills them where they lie among the window's pixels.
    blendHeldMarks();

    // Lines are filled in the screen's pixels (the content's), as the framework fills them there.
    const auto toScreen = screenTransform();
    const auto everywhere = frame.getRegionBounds() + frame.getCorner();

    // The water lines stay over the keys; the surface line runs just above them.
    const auto waterClip =
        keyboardArea.toNearestIntEdges().toFloat().transformedBy (toScreen).getSmallestIntegerContainer();
    for (int j = 0; j < numWaterLines; ++j)
        strokeWaterLine (waterLine (j, time), waterLineThickness (j), waterClip);
    const auto& surface = surfaceLine (time);
    strokeFramed (surface, surfaceGlowThickness, surfaceGlow, everywhere);
    strokeFramed (surface, surfaceHighlightThickness, surfaceHighlight, everywhere);
}

void SeaView::blendHeldMarks()
{
    const auto corner = frame.getCorner();
    if (marksScale != frame.getScale() || marksCorner != corner)
    {
        marksScale = frame.getScale();
        marksCorner = corner;
        const auto toScreen = screenTransform();
        const auto framePixels = getLocalBounds().toFloat().transformedBy (juce::AffineTransform::scale (marksScale));
        auto& path = scratchPaths()[surfacePathIndex];
        for (int note = lowestKey; note <= highestKey; ++note)
        {
            path.clear();
            path.addEllipse (heldMark (keyBounds (note), isBlackNote (note)));
            heldMarks[note - lowestKey].prepare (path, toScreen, framePixels.getSmallestIntegerContainer(), corner);
        }
    }

    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const auto& mark = heldMarks[note - lowestKey];
        if (! isHeld (note) || ! mark.getBounds().intersects (frame.getRegionBounds()))
            continue;
        for (const auto& region : frame.getRegions())
            mark.fill (frame.pixels(), region, heldMarkColour);
    }
}

juce::AffineTransform SeaView::screenTransform() const
{
    return juce::AffineTransform::scale (frame.getScale()).translated (frame.getCorner().toFloat());
}

bool SeaView::beginShape (juce::Rectangle<float> screenPixels)
{
    const auto area = screenPixels.getSmallestIntegerContainer().expanded (1).getIntersection (frame.getRegionBounds()
                                                                                               + frame.getCorner());
    if (area.isEmpty())
        return false;
    raster.begin (area);
    return true;
}

void SeaView::blendShape (juce::Colour colour, juce::Rectangle<int> clip)
{
    // A small shape meets few of the regions: the others are passed over here.
    const auto shape = raster.getArea().getIntersection (clip);
    const auto pixel = colour.getPixelARGB();
    for (const auto& region : frame.getRegions())
        if (const auto part = (region + frame.getCorner()).getIntersection (shape); ! part.isEmpty())
            raster.blendInto (frame.pixels(), pixel, part, frame.getCorner());
}

void SeaView::toScreenPixels (const std::vector<juce::Point<float>>& points)
{
    const auto toScreen = screenTransform();
    linePixels.resize (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        linePixels[i] = points[i].transformedBy (toScreen);
}

void SeaView::strokeFramed (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour,
                            juce::Rectangle<int> clip)
{
    if (points.size() < 2)
        return;
    const float c = frame.getScale();
    toScreenPixels (points);
    const auto bounds = juce::Rectangle<float>::findAreaContainingPoints (linePixels.data(), (int) linePixels.size());
    // Mitred joints of these gentle lines reach no further than the thickness beyond the points.
    if (! beginShape (bounds.expanded (thickness * c).getIntersection (clip.toFloat())))
        return;
    raster.addMitredStroke (linePixels.data(), (int) linePixels.size(), thickness * c);
    blendShape (colour, clip);
}

void SeaView::strokeWaterLine (const std::vector<juce::Point<float>>& points, float thickness,
                               juce::Rectangle<int> clip)
{
    toScreenPixels (points);
    waterStroke.set (linePixels.data(), (int) linePixels.size(), thickness * frame.getScale(),
                     clip.getIntersection (frame.getRegionBounds() + frame.getCorner()));
    const auto pixel = waterColour.getPixelARGB();
    // The regions (which never overlap) often meet the line as bands that join into one rectangle: the
    // line is then blended in one pass over its columns rather than one for each.
    juce::Rectangle<int> joined;
    int64_t joinedArea = 0;
    for (const auto& region : frame.getRegions())
        if (const auto part = (region + frame.getCorner()).getIntersection (waterStroke.getBounds()); ! part.isEmpty())
        {
            joined = joined.isEmpty() ? part : joined.getUnion (part);
            joinedArea += (int64_t) part.getWidth() * part.getHeight();
        }
    if (joinedArea == (int64_t) joined.getWidth() * joined.getHeight())
    {
        waterStroke.blendInto (frame.pixels(), pixel, joined, frame.getCorner());
        return;
    }
    for (const auto& region : frame.getRegions())
        if (const auto part = (region + frame.getCorner()).getIntersection (waterStroke.getBounds()); ! part.isEmpty())
            waterStroke.blendInto (frame.pixels(), pixel, part, frame.getCorner());
}

void SeaView::prepareLayers (float scale)
{
    if (std::abs (scale - imageScale) > 0.01f)
    {
        imageScale = scale;
        keysDirty = true;
        labelImage = {};
        forgetKeptLabels();
        for (auto& colour : bubbleSprites)
            for (auto& sprite : colour)
                sprite = {};
    }
    if (keysDrawnLive)
        renderUnlitLayers (imageScale);
    else if (keysDirty || ! keysImage.isValid())
        renderKeysLayer (imageScale);
    else
        mendKeysLayer();
    if (! labelImage.isValid())
        renderLabelLayer (imageScale);
    else if (labelDirty && ! sameLabel (label, labelInImage) && ! takeKeptLabel())
    {
        keepLabelLayer();
        renderLabelLayer (imageScale);
    }
    labelDirty = false;
}

//==============================================================================
// The keys layer.

void SeaView::renderKeysLayer (float scale)
{
    // It covers the bed only: every frame blends a third of the pixels a view-sized layer would.
    renderWhiteLayer (scale);

    // The same bed has the same opaque middle: only its copy needs the new pixels.
    const bool sameGeometry =
        keysImage.isValid() && keysImage.getBounds() == whiteKeysImage.getBounds() && keyPieces[opaquePiece].isValid();
    if (! sameGeometry)
        keysImage = juce::Image (juce::Image::ARGB, whiteKeysImage.getWidth(), whiteKeysImage.getHeight(), false);
    redrawKeys (keysImage.getBounds());
    keepKeyShapes();
    if (sameGeometry)
        copyIntoOpaquePiece (keysImage.getBounds());
    else
        splitLayer (keysImage, keyPieces, keyPieceAreas, true);
    keysDirty = false;
    unlitLayersDirty = true;
}

void SeaView::renderWhiteLayer (float scale)
{
    keysArea = keyboardArea.expanded (bedMargin).getSmallestIntegerContainer().toFloat();
    prepareLayerImage (whiteKeysImage, keysArea.toNearestInt(), scale);
    juce::Graphics g (whiteKeysImage);
    g.addTransform (layerTransform (keysArea, scale));
    drawWhiteKeys (g);
}

void SeaView::renderUnlitLayers (float scale)
{
    if (! keysDirty && ! unlitLayersDirty && blackKeysImage.isValid())
        return;
    renderWhiteLayer (scale);
    splitLayer (whiteKeysImage, whitePieces, whitePieceAreas, false);
    blackLayerArea = keyboardArea.withHeight (blackKeyHeight * keyboardArea.getHeight())
                         .expanded (0.0f, 1.0f)
                         .getSmallestIntegerContainer()
                         .toFloat();
    prepareLayerImage (blackKeysImage, blackLayerArea.toNearestInt(), scale);
    {
        juce::Graphics g (blackKeysImage);
        g.addTransform (layerTransform (blackLayerArea, scale));
        drawKeysOverWhite (g, blackLayerArea, blackKeys);
    }
    keysDirty = false;
    unlitLayersDirty = false;
    keysImage = {}; // the kept keyboard is made again when the window grows back
}

void SeaView::paintKeysLive (juce::Graphics& g) const
{
    drawPieces (g, whitePieces, whitePieceAreas);
    drawKeysOverWhite (g, keysArea, soundingWhiteKeys);
    g.drawImageTransformed (blackKeysImage,
                            juce::AffineTransform::scale (1.0f / imageScale).translated (blackLayerArea.getPosition()));
    drawKeysOverWhite (g, keysArea, soundingBlackKeys);
}

void SeaView::drawPieces (juce::Graphics& g, const juce::Image* pieces, const juce::Rectangle<int>* areas) const
{
    for (int i = 0; i < numKeyPieces; ++i)
        g.drawImageTransformed (pieces[i], juce::AffineTransform::translation (areas[i].getPosition().toFloat())
                                               .scaled (1.0f / imageScale)
                                               .translated (keysArea.getPosition()));
}

void SeaView::mendKeysLayer()
{
    mendAreas.clearQuick();
    addKeyChanges (mendAreas);
    for (const auto& area : mendAreas)
    {
        layKeys (area);
        copyIntoOpaquePiece (area);
    }
}

void SeaView::redrawKeys (juce::Rectangle<int> area)
{
    std::copy (std::begin (soundingBits), std::end (soundingBits), std::begin (soundingInImage));
    bassInImage = bassNote;
    copyPixels (whiteKeysImage, keysImage, area);
    const auto toLayer = layerTransform (keysArea, imageScale);
    juce::Graphics g (keysImage);
    g.reduceClipRegion (area);
    g.addTransform (toLayer);
    drawKeysOverWhite (g, area.toFloat().transformedBy (toLayer.inverted()), allKeyParts);
}

namespace
{
// A gradient's colour on each row of a layer covering `layerArea` at the scale: the framework's own
// fill of a column, so each row's colour is the one it gives the keys.
void keepGradient (std::vector<juce::PixelARGB>& rows, KeyGradientColours colours, juce::Rectangle<float> key,
                   juce::Rectangle<float> layerArea, float scale, int height)
{
    juce::Image column (juce::Image::ARGB, 1, height, true);
    {
        juce::Graphics g (column);
        g.addTransform (layerTransform (layerArea, scale));
        setKeyGradient (g, keyGradientSlot, colours, key);
        g.fillRect (layerArea.withX (layerArea.getX() - 2.0f).withWidth (4.0f).expanded (0.0f, 2.0f));
    }
    rows.resize ((size_t) height);
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (0, y));
}
} // namespace

void SeaView::keepKeyShapes()
{
    const auto toLayer = layerTransform (keysArea, imageScale);
    const auto bounds = keysImage.getBounds();
    const uint16_t mask = scaleMask (keyScale, keyRoot);
    auto& path = scratchPaths()[waterPathIndex];
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        auto& shapes = keyShapes[note - lowestKey];
        const auto key = keyBounds (note);
        const bool black = isBlackNote (note);
        path.clear();
        path.addRoundedRectangle (black ? shadowArea (key) : glowArea (key), black ? blackKeyCorner : glowCorner);
        shapes.outer.prepare (path, toLayer, bounds);
        path.clear();
        path.addRoundedRectangle (key, black ? blackKeyCorner : whiteKeyCorner);
        shapes.body.prepare (path, toLayer, bounds);
        path.clear();
        if (black && hasPitchClass (mask, pitchClass (note)))
            path.addEllipse (blackKeyDot (key));
        shapes.dot.prepare (path, toLayer, bounds);
    }

    const auto white = keyBounds (lowestKey);
    const auto black = keyBounds (lowestKey + 1);
    const auto keep = [&] (KeyGradient which, KeyGradientColours colours, juce::Rectangle<float> key) {
        keepGradient (keyGradients[which], colours, key, keysArea, imageScale, keysImage.getHeight());
    };
    keep (soundingWhiteAccent, soundingWhiteGradient (Palette::accent), white);
    keep (soundingWhiteWarm, soundingWhiteGradient (Palette::warm), white);
    keep (blackInScale, blackKeyGradient (true), black);
    keep (blackOutOfScale, blackKeyGradient (false), black);
    keep (soundingBlackAccent, soundingBlackGradient (Palette::accent), black);
    keep (soundingBlackWarm, soundingBlackGradient (Palette::warm), black);
}

void SeaView::layKeys (juce::Rectangle<int> area)
{
    // The same shapes in the same order as drawKeysOverWhite draws them.
    std::copy (std::begin (soundingBits), std::end (soundingBits), std::begin (soundingInImage));
    bassInImage = bassNote;
    copyPixels (whiteKeysImage, keysImage, area);
    const juce::Image::BitmapData pixels (keysImage, juce::Image::BitmapData::readWrite);
    const uint16_t mask = scaleMask (keyScale, keyRoot);
    const auto reaches = [&] (const KeptShape& shape) { return shape.getBounds().intersects (area); };

    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const auto& shapes = keyShapes[note - lowestKey];
        if (isBlackNote (note) || ! isSounding (note) || ! reaches (shapes.outer))
            continue;
        const bool bass = note == bassNote;
        shapes.outer.fill (pixels, area, glowColour (soundingColour (note, bassNote)));
        shapes.body.fill (pixels, area, keyGradients[bass ? soundingWhiteWarm : soundingWhiteAccent]);
    }
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const auto& shapes = keyShapes[note - lowestKey];
        if (! isBlackNote (note) || ! reaches (shapes.outer))
            continue;
        const bool inScale = hasPitchClass (mask, pitchClass (note));
        shapes.outer.fill (pixels, area, keyShadow);
        shapes.body.fill (pixels, area, keyGradients[inScale ? blackInScale : blackOutOfScale]);
        if (inScale)
            shapes.dot.fill (pixels, area, blackKeyDotColour);
    }
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const auto& shapes = keyShapes[note - lowestKey];
        if (! isBlackNote (note) || ! isSounding (note) || ! reaches (shapes.outer))
            continue;
        const bool bass = note == bassNote;
        shapes.outer.fill (pixels, area, keyShadow);
        shapes.body.fill (pixels, area, keyGradients[bass ? soundingBlackWarm : soundingBlackAccent]);
    }
}

void SeaView::copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData destination (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                               juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (destination.getLinePointer (y), source.getLinePointer (y),
                     (size_t) (area.getWidth() * source.pixelStride));
}

void SeaView::addKeyChanges (juce::Array<juce::Rectangle<int>>& areas) const
{
    const auto bounds = keysImage.getBounds();
    const auto add = [&] (juce::Rectangle<float> area) {
        addMerged (areas, layerPixels (area, keysArea, imageScale).getIntersection (bounds));
    };

    for (int note = lowestKey; note <= highestKey; ++note)
    {
        const bool sounding = isSounding (note);
        const bool wasSounding = seakeys::testBit (soundingInImage, note);
        const bool black = isBlackNote (note);
        const auto key = keyBounds (note);
        // A white key's glow spreads two units either side; a black key's shadow one.
        if (sounding != wasSounding
            || (sounding && soundingColour (note, bassNote) != soundingColour (note, bassInImage)))
            add (black ? key.expanded (1.0f) : key.expanded (2.0f, 0.0f));
    }
}

void SeaView::drawWhiteKeys (juce::Graphics& g) const
{
    const uint16_t mask = scaleMask (keyScale, keyRoot);
    setCachedGradientFill (g, layerGradientSlot, bedTop, { 0.0f, keyboardArea.getY() }, bedBottom,
                           { 0.0f, keyboardArea.getBottom() }, false);
    g.fillRoundedRectangle (keyboardArea.expanded (bedMargin), bedCorner);

    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (isBlackNote (note))
            continue;
        const auto key = keyBounds (note);
        const int pc = pitchClass (note);
        const bool inScale = hasPitchClass (mask, pc);
        setCachedGradientFill (g, layerGradientSlot, inScale ? whiteKeyInScale : whiteKeyOutOfScale,
                               { 0.0f, key.getY() }, inScale ? whiteKeyInScaleBottom : whiteKeyOutOfScaleBottom,
                               { 0.0f, key.getBottom() }, false);
        g.fillRoundedRectangle (key, 3.0f);

        if (inScale)
        {
            const juce::Rectangle<float> dot (key.getCentreX() - 2.0f, key.getBottom() - 10.0f, 4.0f, 4.0f);
            const ScopedShapeClip dotClip (g, dot);
            g.setColour (Palette::accent.withAlpha (0.55f));
            g.fillEllipse (dot);
        }
        if (pc == keyRoot)
        {
            g.setColour (Palette::accent.withAlpha (0.75f));
            g.drawRoundedRectangle (key.reduced (0.5f), 3.0f, 1.2f);
        }
        if (pc == 0)
        {
            g.setColour (Palette::textDim.withAlpha (0.85f));
            g.setFont (getCachedFont (7.0f, juce::Font::bold, 0.0f));
            g.drawText ("C" + juce::String (note / 12 - 2),
                        juce::Rectangle<float> (key.getX(), key.getBottom() - 24.0f, key.getWidth(), 24.0f),
                        juce::Justification::centred, true);
        }
    }
}

void SeaView::drawKeysOverWhite (juce::Graphics& g, juce::Rectangle<float> clip, int parts) const
{
    // Only what reaches the clip is drawn, in the layers' order: sounding white keys, black keys, sounding
    // black keys.
    const uint16_t mask = scaleMask (keyScale, keyRoot);
    const auto reaches = [&] (juce::Rectangle<float> area) { return area.expanded (1.0f).intersects (clip); };

    for (int note = lowestKey; note <= highestKey && (parts & soundingWhiteKeys) != 0; ++note)
    {
        const auto key = keyBounds (note);
        if (isBlackNote (note) || ! isSounding (note) || ! reaches (glowArea (key)))
            continue;
        const auto colour = soundingColour (note, bassNote);
        g.setColour (glowColour (colour));
        g.fillRoundedRectangle (glowArea (key), glowCorner);
        setKeyGradient (g, keyGradientSlot, soundingWhiteGradient (colour), key);
        g.fillRoundedRectangle (key, whiteKeyCorner);
    }

    for (int note = lowestKey; note <= highestKey && (parts & blackKeys) != 0; ++note)
    {
        const auto key = keyBounds (note);
        if (! isBlackNote (note) || ! reaches (shadowArea (key)))
            continue;
        const bool inScale = hasPitchClass (mask, pitchClass (note));
        const ScopedShapeClip keyClip (g, shadowArea (key));
        g.setColour (keyShadow);
        g.fillRoundedRectangle (shadowArea (key), blackKeyCorner);
        setKeyGradient (g, layerGradientSlot, blackKeyGradient (inScale), key);
        g.fillRoundedRectangle (key, blackKeyCorner);
        if (inScale)
        {
            g.setColour (blackKeyDotColour);
            g.fillEllipse (blackKeyDot (key));
        }
    }

    for (int note = lowestKey; note <= highestKey && (parts & soundingBlackKeys) != 0; ++note)
    {
        const auto key = keyBounds (note);
        if (! isBlackNote (note) || ! isSounding (note) || ! reaches (shadowArea (key)))
            continue;
        const ScopedShapeClip keyClip (g, shadowArea (key));
        g.setColour (keyShadow);
        g.fillRoundedRectangle (shadowArea (key), blackKeyCorner);
        setKeyGradient (g, keyGradientSlot, soundingBlackGradient (soundingColour (note, bassNote)), key);
        g.fillRoundedRectangle (key, blackKeyCorner);
    }
}

void SeaView::paintHeldMarks (juce::Graphics& g) const
{
    g.setColour (heldMarkColour);
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (! isHeld (note))
            continue;
        const auto mark = heldMark (keyBounds (note), isBlackNote (note));
        const ScopedShapeClip clip (g, mark);
        g.fillEllipse (mark);
    }
}

void SeaView::splitLayer (const juce::Image& layer, juce::Image* pieces, juce::Rectangle<int>* areas, bool opaqueCopy)
{
    // The opaque middle: the columns opaque on the layer's middle row, and the rows opaque across them.
    const int width = layer.getWidth();
    const int height = layer.getHeight();
    int left = 0, right = width, top = 0, bottom = 0;
    {
        const juce::Image::BitmapData pixels (layer, 0, 0, width, height);
        const auto opaque = [&] (int x, int y) { return pixels.getPixelColour (x, y).getAlpha() == 255; };
        const int middleRow = height / 2;
        while (left < width && ! opaque (left, middleRow))
            ++left;
        while (right > left && ! opaque (right - 1, middleRow))
            --right;
        const auto rowIsOpaque = [&] (int y) {
            for (int x = left; x < right; ++x)
                if (! opaque (x, y))
                    return false;
            return true;
        };
        top = middleRow;
        while (top > 0 && rowIsOpaque (top - 1))
            --top;
        bottom = top;
        while (bottom < height && rowIsOpaque (bottom))
            ++bottom;
        if (left >= right)
            top = bottom = middleRow;
    }
    areas[0] = { 0, 0, width, top };                        // above the middle
    areas[1] = { 0, bottom, width, height - bottom };       // below it
    areas[2] = { 0, top, left, bottom - top };              // left of it
    areas[3] = { right, top, width - right, bottom - top }; // right of it
    areas[opaquePiece] = { left, top, right - left, bottom - top };
    // Clipped images share the layer's pixels; an empty piece is an invalid image and draws nothing.
    for (int i = 0; i < numKeyPieces; ++i)
        pieces[i] = areas[i].isEmpty() ? juce::Image() : layer.getClippedImage (areas[i]);
    if (opaqueCopy && pieces[opaquePiece].isValid())
        pieces[opaquePiece] = pieces[opaquePiece].convertedToFormat (juce::Image::RGB);
}

void SeaView::copyIntoOpaquePiece (juce::Rectangle<int> area)
{
    const auto piece = keyPieceAreas[opaquePiece];
    const auto overlap = area.getIntersection (piece);
    if (overlap.isEmpty() || ! keyPieces[opaquePiece].isValid())
        return;
    const juce::Image::BitmapData from (keysImage, overlap.getX(), overlap.getY(), overlap.getWidth(),
                                        overlap.getHeight(), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (keyPieces[opaquePiece], overlap.getX() - piece.getX(),
                                      overlap.getY() - piece.getY(), overlap.getWidth(), overlap.getHeight(),
                                      juce::Image::BitmapData::writeOnly);
    // Opaque there, so the premultiplied colour is the colour itself.
    for (int y = 0; y < overlap.getHeight(); ++y)
        for (int x = 0; x < overlap.getWidth(); ++x)
            reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x, y))
                ->set (*reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x, y)));
}

//==============================================================================
// The label layer.

SeaView::LabelLayout SeaView::layOutLabel() const
{
    const float width = labelArea.getWidth();
    const float symbolWidth =
        textWidth (getCachedFont (symbolFontHeight, juce::Font::bold, symbolKerning), utf8 (label.symbol));
    const float degreeLeft = width * 0.5f + symbolWidth * 0.5f + 8.0f;

    // The layer covers only the columns the texts reach, so every frame blends as few pixels as it can.
    auto ink =
        label.valid
            ? centredSpan (width, symbolWidth)
                  .getUnionWith (
                      centredSpan (width, textWidth (getCachedFont (notesFontHeight, juce::Font::bold, notesKerning),
                                                     utf8 (label.notes))))
                  .getUnionWith (
                      { degreeLeft, degreeLeft
                                        + juce::jmin (degreeWidth, textWidth (getCachedFont (degreeFontHeight,
                                                                                             juce::Font::bold, 0.0f),
                                                                              utf8 (label.degree))) })
            : centredSpan (width, textWidth (getCachedFont (emptyFontHeight, juce::Font::bold, emptyKerning),
                                             juce::String::fromUTF8 (emptyLabelText)));
    ink = ink.expanded (4.0f).getIntersectionWith ({ 0.0f, width });
    const float left = std::floor (ink.getStart());
    return { { left, 0.0f, juce::jmax (1.0f, std::ceil (ink.getEnd()) - left), labelArea.getHeight() }, degreeLeft };
}

bool SeaView::takeKeptLabel()
{
    for (auto& kept : keptLabels)
    {
        if (kept.image.isValid() && sameLabel (kept.texts, label))
        {
            // The one shown until now is kept in its place.
            std::swap (kept.image, labelImage);
            std::swap (kept.layout, layoutInImage);
            std::swap (kept.texts, labelInImage);
            return true;
        }
    }
    return false;
}

void SeaView::keepLabelLayer()
{
    // The one shown until now takes the place of the oldest kept, whose image is drawn over for the new.
    auto& kept = keptLabels[nextKeptLabel];
    nextKeptLabel = (nextKeptLabel + 1) % numKeptLabels;
    std::swap (kept.image, labelImage);
    std::swap (kept.layout, layoutInImage);
    std::swap (kept.texts, labelInImage);
}

void SeaView::forgetKeptLabels()
{
    for (auto& kept : keptLabels)
        kept.image = {};
}

void SeaView::renderLabelLayer (float scale)
{
    const float width = labelArea.getWidth();
    layoutInImage = labelLayout;
    labelInImage = label;

    prepareLayerImage (labelImage, layoutInImage.area.toNearestInt(), scale);
    juce::Graphics g (labelImage);
    g.addTransform (layerTransform (layoutInImage.area, scale));

    if (! label.valid)
    {
        g.setColour (Palette::textDim.withAlpha ((juce::uint8) 178));
        g.setFont (getCachedFont (emptyFontHeight, juce::Font::bold, emptyKerning));
        g.drawText (juce::String::fromUTF8 (emptyLabelText),
                    juce::Rectangle<float> (0.0f, 0.0f, width, labelArea.getHeight()), juce::Justification::centred,
                    true);
        return;
    }

    const auto symbol = utf8 (label.symbol);
    g.setFont (getCachedFont (symbolFontHeight, juce::Font::bold, symbolKerning));
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 36));
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 3.0f, width, 50.0f), juce::Justification::centred, true);
    g.setColour (Palette::white);
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 0.0f, width, 50.0f), juce::Justification::centred, true);

    g.setColour (Palette::accent);
    g.setFont (getCachedFont (degreeFontHeight, juce::Font::bold, 0.0f));
    g.drawText (utf8 (label.degree), juce::Rectangle<float> (layoutInImage.degreeLeft, 4.0f, degreeWidth, 26.0f),
                juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (notesFontHeight, juce::Font::bold, notesKerning));
    g.drawText (utf8 (label.notes), juce::Rectangle<float> (0.0f, 52.0f, width, 16.0f), juce::Justification::centred,
                true);
}

//==============================================================================
// Bubbles and water, drawn on every frame.

template <typename DrawSprite>
void SeaView::paintBubbles (DrawSprite&& draw)
{
    // A bubble still rising behind the keys' opaque middle is painted over whole: it is not drawn.
    const auto hidden = getOpaqueArea().toFloat();
    const float endY = labelArea.getBottom();
    for (const auto& b : bubbles)
    {
        if (! b.active || hidden.contains (bubbleBounds (b)))
            continue;
        const float p = juce::jlimit (0.0f, 1.0f, (b.startY - b.y) / juce::jmax (b.startY - endY, 1.0f));
        const float a = 0.9f * std::sin (p * juce::MathConstants<float>::pi) + 0.1f * (1.0f - p);
        const float size = (0.6f * p + 0.7f) * b.radius;
        const auto& sprite = bubbleSprite (b.isBass, size);
        // Placed on whole pixels, so each bubble is one plain blend of its small image.
        const float half = 0.5f * (float) sprite.getWidth();
        const auto left = (float) juce::roundToInt (b.x * imageScale - half);
        const auto top = (float) juce::roundToInt (b.y * imageScale - half);
        draw (sprite, juce::Point<float> (left, top) / imageScale, a);
    }
}

const juce::Image& SeaView::bubbleSprite (bool isBass, float size)
{
    const int index = juce::jlimit (0, numSpriteSizes - 1, juce::roundToInt (size * spriteSteps) - firstSpriteStep);
    auto& sprite = bubbleSprites[isBass ? 1 : 0][index];
    if (! sprite.isValid())
        renderBubbleSprite (sprite, isBass ? Palette::warm : Palette::accent,
                            (float) (index + firstSpriteStep) / (float) spriteSteps);
    return sprite;
}

void SeaView::renderBubbleSprite (juce::Image& sprite, juce::Colour colour, float size) const
{
    // A bubble at full strength; painting fades it with the bubble's own opacity.
    const int pixels = (int) std::ceil ((2.0f * size + 3.0f) * imageScale);
    sprite = juce::Image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (sprite);
    g.addTransform (juce::AffineTransform::scale (imageScale));
    const float centre = 0.5f * (float) pixels / imageScale;
    const auto circle = juce::Rectangle<float> (2.0f * size, 2.0f * size).withCentre ({ centre, centre });

    g.setColour (colour.withAlpha (0.1f));
    g.fillEllipse (circle);
    g.setColour (colour.withAlpha (0.75f));
    g.drawEllipse (circle, 1.1f);
    g.setColour (Palette::white.withAlpha (0.55f));
    g.fillEllipse (juce::Rectangle<float> (0.6f * size, 0.45f * size)
                       .withCentre ({ centre - 0.35f * size, centre - 0.4f * size }));
}

const std::vector<juce::Point<float>>& SeaView::waterLine (int j, float time)
{
    const int steps = (int) (keyboardArea.getWidth() * 0.125f);
    linePoints.resize ((size_t) steps + 1);
    const float baseY = keyboardArea.getY() + waterLineLevel (j) * keyboardArea.getHeight();
    for (int k = 0; k <= steps; ++k)
    {
        const float x = keyboardArea.getX() + 8.0f * (float) k;
        linePoints[(size_t) k] = { x, baseY + waterWave * std::sin (0.03f * x + 1.3f * time + 1.7f * (float) j)
                                          + waterRipple * std::sin (0.071f * x - 0.9f * time + (float) j) };
    }
    return linePoints;
}

const std::vector<juce::Point<float>>& SeaView::surfaceLine (float time)
{
    const int steps = (int) ((keyboardArea.getWidth() + 8.0f) * 0.25f);
    linePoints.resize ((size_t) steps + 1);
    for (int k = 0; k <= steps; ++k)
    {
        const float x = keyboardArea.getX() - 4.0f + 4.0f * (float) k;
        linePoints[(size_t) k] = { x, keyboardArea.getY() - 6.0f + 2.0f * std::sin (0.05f * x + 2.0f * time)
                                          + 1.2f * std::sin (0.13f * x - 1.4f * time) };
    }
    return linePoints;
}

void SeaView::paintWaterLines (juce::Graphics& g, float time)
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto waterClip = keyboardArea.toNearestIntEdges();
    g.reduceClipRegion (waterClip);
    auto& path = scratchPaths()[waterPathIndex];
    g.setColour (waterColour);
    for (int j = 0; j < numWaterLines; ++j)
    {
        const float thickness = waterLineThickness (j);
        pathThrough (path, waterLine (j, time));
        // A line takes a band a few units high: its stroke is prepared over that band only. Its gentle
        // joins reach no further than its thickness beyond its points.
        const ScopedShapeClip clip (g, path.getBounds().expanded (thickness).getIntersection (waterClip.toFloat()));
        g.strokePath (path,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void SeaView::paintSurfaceLine (juce::Graphics& g, float time)
{
    auto& path = scratchPaths()[surfacePathIndex];
    pathThrough (path, surfaceLine (time));
    // Its gentle joins reach no further than its thickness beyond its points.
    const ScopedShapeClip clip (g, path.getBounds().expanded (surfaceGlowThickness));
    g.setColour (surfaceGlow);
    g.strokePath (
        path, juce::PathStrokeType (surfaceGlowThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (surfaceHighlight);
    g.strokePath (path, juce::PathStrokeType (surfaceHighlightThickness, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
