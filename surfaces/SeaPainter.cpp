#include "SeaPainter.h"

#include "SeaView.h"

#include "HarmonyTables.h"
#include "SeaKeys.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "look/PixelLoops.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cmath>

using marivel::ChordLabel;
using marivel::pitchClass;
using marivel::scaleMask;

using seakeys::isBlackNote;

namespace
{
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

// The surface line's two strokes.
constexpr float surfaceGlowThickness = 4.0f, surfaceHighlightThickness = 1.2f;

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

//==============================================================================
// What a tick repaints.

void SeaPainter::chordChanged()
{
    labelDirty = true;
    labelLayout = layOutLabel();
}

void SeaPainter::resized()
{
    keysDirty = true;
    labelLayout = layOutLabel();
    labelLayer.reset(); // laid out again: drawn again at the next paint
    forgetKeptLabels();
}

void SeaPainter::addChanges (juce::RectangleList<int>& areas) const
{
    areas.clear();
    // The water and the surface line move with the clock on every frame; below the water lines the
    // keyboard changes only where keys start or stop sounding.
    areas.add (keysChanged() ? waterArea() : waterArea().withBottom (waterLinesBottom()));

    const auto bubbleArea = bubblesArea().getUnion (paintedBubbles);
    if (! bubbleArea.isEmpty())
        areas.add (bubbleArea);

    // A new name: where the last one was and where the new one goes.
    if (! labelLayer.isValid() || (labelDirty && ! sameLabel (view.getLabel(), labelInImage)))
        areas.add (paintedLabel.getUnion (labelPaintArea (labelLayout)));
    else if (view.labelOpacity() != paintedLabelOpacity)
        areas.add (paintedLabel.getUnion (labelPaintArea (layoutInImage)));
}

juce::Rectangle<int> SeaPainter::waterArea() const
{
    return juce::Rectangle<float> (view.getKeyboardArea().getX() - 2.0f * bedMargin,
                                   view.getKeyboardArea().getY() - surfaceReach,
                                   view.getKeyboardArea().getWidth() + 4.0f * bedMargin,
                                   view.getKeyboardArea().getHeight() + surfaceReach + bedMargin + 1.0f)
        .getSmallestIntegerContainer()
        .getIntersection (view.getLocalBounds());
}

int SeaPainter::waterLinesBottom() const
{
    return (int) std::ceil (view.getKeyboardArea().getY()
                            + SeaWater::waterLinesReach (view.getKeyboardArea().getHeight()));
}

bool SeaPainter::keysChanged() const
{
    if (keysDirty || ! keysLayer.isValid())
        return true;
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
    {
        const bool sounding = view.isSounding (note);
        if (sounding != seakeys::testBit (soundingInImage, note)
            || (sounding && soundingColour (note, view.getBassNote()) != soundingColour (note, bassInImage)))
            return true;
    }
    return false;
}

juce::Rectangle<float> SeaPainter::bubbleBounds (const SeaWater::Bubble& b) const
{
    const float reach = juce::jmax (smallestBubbleSprite, SeaWater::lookOf (b, view.bubblesEndY()).size) + bubbleReach;
    return { b.x - reach, b.y - reach, 2.0f * reach, 2.0f * reach };
}

juce::Rectangle<int> SeaPainter::bubblesArea() const
{
    // Bubbles still rising behind the keys' opaque middle are not drawn.
    const auto hidden = opaqueArea().toFloat();
    juce::Rectangle<float> area;
    for (const auto& b : view.getWater())
        if (b.active && ! hidden.contains (bubbleBounds (b)))
            area = area.getUnion (bubbleBounds (b));
    return area.getSmallestIntegerContainer().getIntersection (view.getLocalBounds());
}

juce::Rectangle<int> SeaPainter::labelPaintArea (const LabelLayout& layout) const
{
    return (layout.area + view.getLabelArea().getPosition())
        .getSmallestIntegerContainer()
        .expanded (1)
        .getIntersection (view.getLocalBounds());
}

juce::Rectangle<int> SeaPainter::opaqueArea() const
{
    // The bed's full rows, away from its rounded corners and a little in from every edge, so that at any
    // scale the pixels there come from opaque layer pixels only.
    if (view.getKeyboardArea().isEmpty())
        return {};
    const auto inner = view.getKeyboardArea().expanded (bedMargin).reduced (2.0f, bedCorner + 2.0f);
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (inner.getX()), (int) std::ceil (inner.getY()),
                                                     (int) std::floor (inner.getRight()),
                                                     (int) std::floor (inner.getBottom()));
}

//==============================================================================
// Painting.

void SeaPainter::paint (juce::Graphics& g)
{
    if (view.getWidth() <= 0 || view.getHeight() <= 0)
        return;
    prepareLayers (PixelGrid::of (g, view));
    const float time = view.clockTime();
    const auto clip = g.getClipBounds();

    frame.begin (g, view, grid, backdrop);
    paintBubbles();
    if (layersKept)
    {
        frame.lay (labelLayer, view.labelOpacity());
        frame.lay (keysLayer);
    }
    else
    {
        drawLayersDirectly (frame.graphics());
    }
    paintHeldMarks();
    paintWaterLines (frame.graphics(), time);
    paintSurfaceLine (frame.graphics(), time);
    frame.end();

    // What the screen shows afterwards: outside the clip, what an earlier paint left there.
    const auto bubblesNow = bubblesArea();
    paintedBubbles = clip.contains (paintedBubbles) ? bubblesNow : paintedBubbles.getUnion (bubblesNow);
    const auto labelNow = labelPaintArea (layoutInImage);
    const bool labelShownWhole = clip.contains (paintedLabel.getUnion (labelNow));
    paintedLabel = labelShownWhole ? labelNow : paintedLabel.getUnion (labelNow);
    paintedLabelOpacity = labelShownWhole ? view.labelOpacity() : -1.0f;
}

void SeaPainter::drawLayersDirectly (juce::Graphics& g)
{
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion ((layoutInImage.area + view.getLabelArea().getPosition()).getSmallestIntegerContainer());
        g.beginTransparencyLayer (view.labelOpacity());
        g.addTransform (juce::AffineTransform::translation (view.getLabelArea().getPosition()));
        drawLabel (g);
        g.endTransparencyLayer();
    }
    drawWhiteKeys (g);
    drawKeysOverWhite (g, keysArea);
}

void SeaPainter::prepareLayers (const PixelGrid& onGrid)
{
    if (onGrid != grid)
    {
        const bool newScale = std::abs (onGrid.scale - grid.scale) > 1.0e-3f;
        grid = onGrid;
        keysDirty = true;
        labelLayer.reset();
        forgetKeptLabels();
        if (newScale)
            for (auto& colour : bubbleSprites)
                for (auto& sprite : colour)
                    sprite = {};
    }
    if (keysDirty || ! keysLayer.isValid())
        renderKeysLayer();
    else
        mendKeysLayer();
    if (! labelLayer.isValid())
        renderLabelLayer();
    else if (labelDirty && ! sameLabel (view.getLabel(), labelInImage) && ! takeKeptLabel())
    {
        keepLabelLayer();
        renderLabelLayer();
    }
    labelDirty = false;
}

void SeaPainter::paintHeldMarks()
{
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
    {
        if (! view.isHeld (note))
            continue;
        if (! layersKept)
        {
            drawHeldMark (frame.graphics(), note);
            continue;
        }
        // Each key's mark drawn once into an image on the keys layer's pixels: laying it is a blend.
        const auto& sprite = heldSprite (note);
        frame.lay (sprite.image, sprite.origin + keysLayer.getOrigin());
    }
}

void SeaPainter::drawHeldMark (juce::Graphics& g, int note) const
{
    const auto mark = heldMark (view.keyBounds (note), isBlackNote (note));
    const ScopedShapeClip clip (g, mark);
    g.setColour (heldMarkColour);
    g.fillEllipse (mark);
}

const SeaPainter::KeySprite& SeaPainter::heldSprite (int note)
{
    auto& sprite = heldSprites[(size_t) (note - SeaKeyboard::lowestKey)];
    if (sprite.image.isValid())
        return sprite;
    drawSprite (sprite, heldMark (view.keyBounds (note), isBlackNote (note)),
                [&] (juce::Graphics& g) { drawHeldMark (g, note); });
    return sprite;
}

template <typename Draw>
void SeaPainter::drawSprite (KeySprite& sprite, juce::Rectangle<float> area, Draw&& draw) const
{
    // An image of its own on the keys layer's pixels, so laying it is a blend on whole pixels.
    const auto pixels = keysLayer.pixelsUnder (area);
    sprite.origin = pixels.getPosition();
    sprite.image =
        juce::Image (juce::Image::ARGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);
    juce::Graphics g (sprite.image);
    g.addTransform (keysLayer.viewToPixels().translated (-sprite.origin.toFloat()));
    draw (g);
}

//==============================================================================
// The keys layer.

void SeaPainter::renderKeysLayer()
{
    // It covers the bed only: every frame lays a third of the pixels a view-sized layer would.
    keysArea = view.getKeyboardArea().expanded (bedMargin).getSmallestIntegerContainer().toFloat();
    for (auto& looks : keySprites)
        for (auto& sprite : looks)
            sprite.image = {};
    for (auto& sprite : heldSprites)
        sprite.image = {};
    whiteKeysLayer.prepare (grid, keysArea);
    drawWhiteKeys (*whiteKeysLayer.draw());
    keysLayer.prepare (grid, keysArea);
    mendPixels.clear();
    mendPixels.add (keysLayer.getImage().getBounds());
    redrawKeys (mendPixels);
    keysDirty = false;
}

void SeaPainter::mendKeysLayer()
{
    mendPixels.clear();
    addKeyChanges (mendPixels);
    if (! mendPixels.isEmpty())
        redrawKeys (mendPixels);
}

void SeaPainter::redrawKeys (const juce::RectangleList<int>& pixels)
{
    for (auto& word : soundingInImage)
        word = 0;
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
        if (view.isSounding (note))
            soundingInImage[note >> 5] |= 1u << (note & 31);
    bassInImage = view.getBassNote();
    keysLayer.copyFrom (whiteKeysLayer, pixels);
    const auto toView = keysLayer.viewToPixels().inverted();
    for (const auto& area : pixels)
    {
        const juce::RectangleList<int> only (area);
        layKeysOverWhite (only, area.toFloat().transformedBy (toView));
    }
}

void SeaPainter::addKeyChanges (juce::RectangleList<int>& pixels) const
{
    // The columns the shapes drawn over the white keys take (black keys, sounding white keys' glows),
    // joined where they touch: a mend's edges fall between them, never across one, as the framework fills
    // a shape cut by a clip's edge a level differently from the shape drawn whole. Whole columns, so no
    // shape meets the clip's top or bottom either.
    const float margin = 2.0f / grid.scale;
    int numSpans = 0;
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
    {
        const auto key = view.keyBounds (note);
        if (isBlackNote (note))
            drawnSpans[(size_t) numSpans++] = shadowArea (key).getHorizontalRange().expanded (margin);
        else if (view.isSounding (note))
            drawnSpans[(size_t) numSpans++] = glowArea (key).getHorizontalRange().expanded (margin);
    }
    std::sort (drawnSpans.begin(), drawnSpans.begin() + numSpans,
               [] (juce::Range<float> a, juce::Range<float> b) { return a.getStart() < b.getStart(); });
    int joined = 0;
    for (int i = 0; i < numSpans; ++i)
    {
        if (joined > 0 && drawnSpans[(size_t) joined - 1].intersects (drawnSpans[(size_t) i]))
            drawnSpans[(size_t) joined - 1] = drawnSpans[(size_t) joined - 1].getUnionWith (drawnSpans[(size_t) i]);
        else
            drawnSpans[(size_t) joined++] = drawnSpans[(size_t) i];
    }

    const auto height = keysLayer.getImage().getHeight();
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
    {
        const bool sounding = view.isSounding (note);
        const bool wasSounding = seakeys::testBit (soundingInImage, note);
        if (sounding == wasSounding
            && ! (sounding && soundingColour (note, view.getBassNote()) != soundingColour (note, bassInImage)))
            continue;
        // A white key's glow spreads two units either side; a black key's shadow one.
        const auto key = view.keyBounds (note);
        auto columns = (isBlackNote (note) ? key.expanded (1.0f) : key.expanded (2.0f, 0.0f)).getHorizontalRange();
        for (int i = 0; i < joined; ++i)
            if (drawnSpans[(size_t) i].intersects (columns))
                columns = columns.getUnionWith (drawnSpans[(size_t) i]);
        pixels.add (keysLayer.pixelsUnder (keysArea.withX (columns.getStart()).withWidth (columns.getLength()))
                        .withY (0)
                        .withHeight (height));
    }
}

void SeaPainter::drawWhiteKeys (juce::Graphics& g) const
{
    const uint16_t mask = scaleMask (view.getKeyScale(), view.getKeyRoot());
    setCachedGradientFill (g, layerGradientSlot, bedTop, { 0.0f, view.getKeyboardArea().getY() }, bedBottom,
                           { 0.0f, view.getKeyboardArea().getBottom() }, false);
    g.fillRoundedRectangle (view.getKeyboardArea().expanded (bedMargin), bedCorner);

    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
    {
        if (isBlackNote (note))
            continue;
        const auto key = view.keyBounds (note);
        const int pc = pitchClass (note);
        const bool inScale = marivel::inScale (mask, pc);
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
        if (pc == view.getKeyRoot())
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

void SeaPainter::drawKeysOverWhite (juce::Graphics& g, juce::Rectangle<float> clip) const
{
    forEachKeyOverWhite (clip, [&] (int note, KeyLook look) { drawKey (g, note, look); });
}

void SeaPainter::layKeysOverWhite (const juce::RectangleList<int>& pixels, juce::Rectangle<float> clip)
{
    // Each key's look is drawn once into an image of its own on the layer's pixels: laying it is a blend
    // in a plain loop.
    forEachKeyOverWhite (clip, [&] (int note, KeyLook look) {
        const auto& sprite = keySprite (note, look);
        for (const auto& area : pixels)
            pixelLoops::blendArgbOver (sprite.image, keysLayer.getImage(), sprite.origin, area);
    });
}

template <typename LayKey>
void SeaPainter::forEachKeyOverWhite (juce::Rectangle<float> clip, LayKey&& layKey) const
{
    // Only what reaches the clip, in this order: sounding white keys, black keys, sounding black keys.
    const auto reaches = [&] (juce::Rectangle<float> area) { return area.expanded (1.0f).intersects (clip); };
    const auto lookOf = [&] (int note) {
        return view.getBassNote() == note ? KeyLook::soundingWarm : KeyLook::soundingAccent;
    };
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
        if (! isBlackNote (note) && view.isSounding (note) && reaches (glowArea (view.keyBounds (note))))
            layKey (note, lookOf (note));
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
        if (isBlackNote (note) && reaches (shadowArea (view.keyBounds (note))))
            layKey (note, KeyLook::unlit);
    for (int note = SeaKeyboard::lowestKey; note <= SeaKeyboard::highestKey; ++note)
        if (isBlackNote (note) && view.isSounding (note) && reaches (shadowArea (view.keyBounds (note))))
            layKey (note, lookOf (note));
}

void SeaPainter::drawKey (juce::Graphics& g, int note, KeyLook look) const
{
    const auto key = view.keyBounds (note);
    const auto sounding = look == KeyLook::soundingWarm ? Palette::warm : Palette::accent;
    if (! isBlackNote (note))
    {
        g.setColour (glowColour (sounding));
        g.fillRoundedRectangle (glowArea (key), glowCorner);
        setKeyGradient (g, keyGradientSlot, soundingWhiteGradient (sounding), key);
        g.fillRoundedRectangle (key, whiteKeyCorner);
        return;
    }
    g.setColour (keyShadow);
    g.fillRoundedRectangle (shadowArea (key), blackKeyCorner);
    if (look != KeyLook::unlit)
    {
        setKeyGradient (g, keyGradientSlot, soundingBlackGradient (sounding), key);
        g.fillRoundedRectangle (key, blackKeyCorner);
        return;
    }
    const bool inScale = marivel::inScale (scaleMask (view.getKeyScale(), view.getKeyRoot()), pitchClass (note));
    setKeyGradient (g, layerGradientSlot, blackKeyGradient (inScale), key);
    g.fillRoundedRectangle (key, blackKeyCorner);
    if (inScale)
    {
        g.setColour (blackKeyDotColour);
        g.fillEllipse (blackKeyDot (key));
    }
}

const SeaPainter::KeySprite& SeaPainter::keySprite (int note, KeyLook look)
{
    auto& sprite = keySprites[(size_t) (note - SeaKeyboard::lowestKey)][(size_t) look];
    if (sprite.image.isValid())
        return sprite;
    const auto key = view.keyBounds (note);
    drawSprite (sprite, isBlackNote (note) ? shadowArea (key) : glowArea (key),
                [&] (juce::Graphics& g) { drawKey (g, note, look); });
    return sprite;
}

//==============================================================================
// The label layer.

SeaPainter::LabelLayout SeaPainter::layOutLabel() const
{
    const float width = view.getLabelArea().getWidth();
    const float symbolWidth =
        textWidth (getCachedFont (symbolFontHeight, juce::Font::bold, symbolKerning), utf8 (view.getLabel().symbol));
    const float degreeLeft = width * 0.5f + symbolWidth * 0.5f + 8.0f;

    // The layer covers only the columns the texts reach, so every frame blends as few pixels as it can.
    auto ink =
        view.getLabel().valid
            ? centredSpan (width, symbolWidth)
                  .getUnionWith (
                      centredSpan (width, textWidth (getCachedFont (notesFontHeight, juce::Font::bold, notesKerning),
                                                     utf8 (view.getLabel().notes))))
                  .getUnionWith (
                      { degreeLeft, degreeLeft
                                        + juce::jmin (degreeWidth, textWidth (getCachedFont (degreeFontHeight,
                                                                                             juce::Font::bold, 0.0f),
                                                                              utf8 (view.getLabel().degree))) })
            : centredSpan (width, textWidth (getCachedFont (emptyFontHeight, juce::Font::bold, emptyKerning),
                                             juce::String::fromUTF8 (emptyLabelText)));
    ink = ink.expanded (4.0f).getIntersectionWith ({ 0.0f, width });
    const float left = std::floor (ink.getStart());
    return { { left, 0.0f, juce::jmax (1.0f, std::ceil (ink.getEnd()) - left), view.getLabelArea().getHeight() },
             degreeLeft };
}

bool SeaPainter::takeKeptLabel()
{
    for (auto& kept : keptLabels)
    {
        if (kept.layer.isValid() && sameLabel (kept.texts, view.getLabel()))
        {
            // The one shown until now is kept in its place.
            std::swap (kept.layer, labelLayer);
            std::swap (kept.layout, layoutInImage);
            std::swap (kept.texts, labelInImage);
            return true;
        }
    }
    return false;
}

void SeaPainter::keepLabelLayer()
{
    // The one shown until now takes the place of the oldest kept, whose image is drawn over for the new.
    auto& kept = keptLabels[nextKeptLabel];
    nextKeptLabel = (nextKeptLabel + 1) % numKeptLabels;
    std::swap (kept.layer, labelLayer);
    std::swap (kept.layout, layoutInImage);
    std::swap (kept.texts, labelInImage);
}

void SeaPainter::forgetKeptLabels()
{
    for (auto& kept : keptLabels)
        kept.layer.reset();
}

void SeaPainter::renderLabelLayer()
{
    layoutInImage = labelLayout;
    labelInImage = view.getLabel();

    labelLayer.prepare (grid, layoutInImage.area + view.getLabelArea().getPosition());
    const auto context = labelLayer.draw();
    context->addTransform (juce::AffineTransform::translation (view.getLabelArea().getPosition()));
    drawLabel (*context);
}

void SeaPainter::drawLabel (juce::Graphics& g) const
{
    // In the label area's units.
    const float width = view.getLabelArea().getWidth();
    if (! view.getLabel().valid)
    {
        g.setColour (Palette::textDim.withAlpha ((juce::uint8) 178));
        g.setFont (getCachedFont (emptyFontHeight, juce::Font::bold, emptyKerning));
        g.drawText (juce::String::fromUTF8 (emptyLabelText),
                    juce::Rectangle<float> (0.0f, 0.0f, width, view.getLabelArea().getHeight()),
                    juce::Justification::centred, true);
        return;
    }

    const auto symbol = utf8 (view.getLabel().symbol);
    g.setFont (getCachedFont (symbolFontHeight, juce::Font::bold, symbolKerning));
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 36));
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 3.0f, width, 50.0f), juce::Justification::centred, true);
    g.setColour (Palette::white);
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 0.0f, width, 50.0f), juce::Justification::centred, true);

    g.setColour (Palette::accent);
    g.setFont (getCachedFont (degreeFontHeight, juce::Font::bold, 0.0f));
    g.drawText (utf8 (view.getLabel().degree),
                juce::Rectangle<float> (layoutInImage.degreeLeft, 4.0f, degreeWidth, 26.0f),
                juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (notesFontHeight, juce::Font::bold, notesKerning));
    g.drawText (utf8 (view.getLabel().notes), juce::Rectangle<float> (0.0f, 52.0f, width, 16.0f),
                juce::Justification::centred, true);
}

//==============================================================================
// Bubbles and water, drawn on every frame.

void SeaPainter::paintBubbles()
{
    // A bubble still rising behind the keys' opaque middle is painted over whole: it is not drawn.
    const auto hidden = opaqueArea().toFloat();
    for (const auto& b : view.getWater())
    {
        if (! b.active || hidden.contains (bubbleBounds (b)))
            continue;
        const auto look = SeaWater::lookOf (b, view.bubblesEndY());
        const auto& sprite = bubbleSprite (b.isBass, look.size);
        // Placed on whole pixels, so each bubble is one plain blend of its small image.
        const float half = 0.5f * (float) sprite.getWidth();
        const auto centre = juce::Point<float> (b.x, b.y).transformedBy (grid.viewToPixels());
        frame.lay (sprite, { juce::roundToInt (centre.x - half), juce::roundToInt (centre.y - half) }, look.opacity);
    }
}

const juce::Image& SeaPainter::bubbleSprite (bool isBass, float size)
{
    const int index = juce::jlimit (0, numSpriteSizes - 1, juce::roundToInt (size * spriteSteps) - firstSpriteStep);
    auto& sprite = bubbleSprites[isBass ? 1 : 0][index];
    if (! sprite.isValid())
        renderBubbleSprite (sprite, isBass ? Palette::warm : Palette::accent,
                            (float) (index + firstSpriteStep) / (float) spriteSteps);
    return sprite;
}

void SeaPainter::renderBubbleSprite (juce::Image& sprite, juce::Colour colour, float size) const
{
    // A bubble at full strength; painting fades it with the bubble's own opacity.
    const int pixels = (int) std::ceil ((2.0f * size + 3.0f) * grid.scale);
    sprite = juce::Image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (sprite);
    g.addTransform (juce::AffineTransform::scale (grid.scale));
    const float centre = 0.5f * (float) pixels / grid.scale;
    const auto circle = juce::Rectangle<float> (2.0f * size, 2.0f * size).withCentre ({ centre, centre });

    g.setColour (colour.withAlpha (0.1f));
    g.fillEllipse (circle);
    g.setColour (colour.withAlpha (0.75f));
    g.drawEllipse (circle, 1.1f);
    g.setColour (Palette::white.withAlpha (0.55f));
    g.fillEllipse (juce::Rectangle<float> (0.6f * size, 0.45f * size)
                       .withCentre ({ centre - 0.35f * size, centre - 0.4f * size }));
}

void SeaPainter::paintWaterLines (juce::Graphics& g, float time)
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto waterClip = view.getKeyboardArea().toNearestIntEdges();
    g.reduceClipRegion (waterClip);
    auto& path = scratchPaths()[waterPathIndex];
    g.setColour (waterColour);
    for (int j = 0; j < SeaWater::numWaterLines; ++j)
    {
        const float thickness = SeaWater::waterLineThickness (j);
        SeaWater::waterLine (view.getKeyboardArea(), j, time, linePoints);
        pathThrough (path, linePoints);
        // A line takes a band a few units high: its stroke is prepared over that band only. Its gentle
        // joins reach no further than its thickness beyond its points.
        const ScopedShapeClip clip (g, path.getBounds().expanded (thickness).getIntersection (waterClip.toFloat()));
        g.strokePath (path,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void SeaPainter::paintSurfaceLine (juce::Graphics& g, float time)
{
    auto& path = scratchPaths()[surfacePathIndex];
    SeaWater::surfaceLine (view.getKeyboardArea(), time, linePoints);
    pathThrough (path, linePoints);
    // Its gentle joins reach no further than its thickness beyond its points.
    const ScopedShapeClip clip (g, path.getBounds().expanded (surfaceGlowThickness));
    g.setColour (surfaceGlow);
    g.strokePath (
        path, juce::PathStrokeType (surfaceGlowThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (surfaceHighlight);
    g.strokePath (path, juce::PathStrokeType (surfaceHighlightThickness, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
