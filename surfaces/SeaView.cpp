#include "SeaView.h"

#include "HarmonyTables.h"
#include "PluginProcessor.h"
#include "look/DrawingHelpers.h"
#include "look/LayerImages.h"
#include "look/Palette.h"
#include "look/Utf8Text.h"

#include <cmath>
#include <iterator>

namespace
{
bool hasPitchClass (uint16_t mask, int pc) { return ((mask >> pc) & 1) != 0; }

// Layout, in the view's own units.
constexpr float keyboardInsetX = 12.0f;
constexpr float keyboardTopFromBottom = 124.0f;
constexpr float keyboardHeight = 114.0f;
constexpr float labelTop = 8.0f;
constexpr float labelHeight = 76.0f;
constexpr int numWhiteKeys = 29;
constexpr uint32_t blackPitchClasses = 1354; // bits 1, 3, 6, 8, 10
constexpr float blackKeyWidth = 0.64f;       // of a white key's slot
constexpr float blackKeyHeight = 0.6f;       // of the keyboard's height
constexpr float bubbleEndAboveLabel = 6.0f;
constexpr float bubbleStartAboveKeys = 6.0f;

// Playing.
constexpr int topVelocity = 40;
constexpr int velocitySpan = 87; // top edge 40, bottom row 127
constexpr int glissandoVelocity = 96;
constexpr float periodicBubbleSeconds = 0.45f;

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

// Gradient slots and scratch paths the sea owns.
constexpr int layerGradientSlot = 5;
constexpr int keyGradientSlot = 6;
constexpr int waterPathIndex = 6;
constexpr int surfacePathIndex = 7;

bool isBlackNote (int note) { return ((blackPitchClasses >> pitchClass (note)) & 1u) != 0; }

bool testBit (const uint32_t bits[4], int note)
{
    return juce::isPositiveAndBelow (note, 128) && ((bits[note >> 5] >> (note & 31)) & 1u) != 0;
}

// White keys from the lowest key up to, not including, the note.
int whiteKeysBelow (int note)
{
    static constexpr int whiteBeforePitchClass[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    const int fromLowest = note - SeaView::lowestKey;
    return floorDiv (fromLowest, 12) * 7 + whiteBeforePitchClass[pitchClass (fromLowest)];
}

int whiteKeyNote (int whiteIndex)
{
    static constexpr int whiteOffsets[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return SeaView::lowestKey + (whiteIndex / 7) * 12 + whiteOffsets[whiteIndex % 7];
}

// The decorative draws of the interface come from one generator per thread.
juce::Random& interfaceRandom()
{
    thread_local juce::Random random;
    return random;
}

// Draws view coordinates into a layer image that covers `area` at the pixel scale.
juce::AffineTransform layerTransform (juce::Rectangle<float> area, float scale)
{
    return juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale);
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

} // namespace

SeaView::SeaView (MarivelAudioProcessor& owner)
    : processor (owner)
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    lastTime = juce::Time::getMillisecondCounterHiRes() * 0.001;
}

SeaView::~SeaView()
{
    if (heldNote >= 0)
        releaseNote (heldNote);
}

//==============================================================================
// Keyboard geometry.

float SeaView::whiteKeyWidth() const { return keyboardArea.getWidth() / (float) numWhiteKeys; }

float SeaView::keyX (int note) const
{
    const float n = (float) whiteKeysBelow (note);
    return keyboardArea.getX() + (isBlackNote (note) ? n : n + 0.5f) * whiteKeyWidth();
}

juce::Rectangle<float> SeaView::keyBounds (int note) const
{
    const float slot = whiteKeyWidth();
    const float x = keyX (note);
    if (isBlackNote (note))
        return { x - 0.5f * blackKeyWidth * slot, keyboardArea.getY(), blackKeyWidth * slot,
                 blackKeyHeight * keyboardArea.getHeight() };
    return { x - 0.5f * slot + 1.0f, keyboardArea.getY(), slot - 2.0f, keyboardArea.getHeight() };
}

int SeaView::noteAt (juce::Point<float> point) const
{
    if (point.x < keyboardArea.getX() || point.y < keyboardArea.getY()
        || point.x >= keyboardArea.getRight() || point.y >= keyboardArea.getBottom())
        return -1;

    for (int note = lowestKey; note <= highestKey; ++note)
        if (isBlackNote (note) && keyBounds (note).contains (point))
            return note;

    // A white key owns its whole slot, so the gap between two keys is split at the slot border.
    const float slot = whiteKeyWidth();
    if (slot <= 0.0f)
        return -1;
    const int index = (int) std::floor ((point.x - keyboardArea.getX()) / slot);
    return whiteKeyNote (juce::jlimit (0, numWhiteKeys - 1, index));
}

int SeaView::velocityAt (int note, juce::Point<float> point) const
{
    // The ramp runs from the key's top edge to its last unit row, so the bottom edge plays 127.
    const auto key = keyBounds (note);
    const double span = juce::jmax (1.0, (double) key.getHeight() - 1.0);
    const double velocity = (point.y - key.getY()) * velocitySpan / span + topVelocity;
    return juce::jlimit (30, 127, (int) std::floor (velocity + 1.0e-3));
}

//==============================================================================
// Mouse play: at most one key, released exactly as it was pressed.

void SeaView::mouseDown (const juce::MouseEvent& event)
{
    const int note = noteAt (event.position);
    if (note >= 0)
        setHeldNote (note, velocityAt (note, event.position));
}

void SeaView::mouseDrag (const juce::MouseEvent& event)
{
    const int note = noteAt (event.position);
    if (note >= 0 && note != heldNote)
        setHeldNote (note, glissandoVelocity);
}

void SeaView::mouseUp (const juce::MouseEvent&)
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = -1;
}

void SeaView::setHeldNote (int note, int velocity)
{
    if (heldNote >= 0)
        releaseNote (heldNote);
    heldNote = note;
    if (note >= 0)
        processor.pushUiNote (note, velocity, false);
}

void SeaView::releaseNote (int note)
{
    // The processor's note queue never loses a release, even when it is full.
    if (juce::isPositiveAndBelow (note, 128))
        processor.pushUiNote (note, 0, false);
}

//==============================================================================
// Per-tick update.

bool SeaView::tick()
{
    return tick (juce::Time::getMillisecondCounterHiRes() * 0.001);
}

bool SeaView::tick (double nowSeconds)
{
    const float dt = advanceClock (nowSeconds);
    bool changed = followKey();
    changed = followLastChord() || changed;
    changed = followMasks() || changed;
    const bool anySounding = (soundingBits[0] | soundingBits[1] | soundingBits[2] | soundingBits[3]) != 0;
    if (anySounding)
        emitPeriodicBubbles (dt);
    changed = moveGlow (dt, anySounding) || changed;
    const bool anyBubble = moveBubbles (dt);
    return changed || anySounding || anyBubble || isMouseOverOrDragging();
}

float SeaView::advanceClock (double now)
{
    const double dt = juce::jlimit (0.0, 0.1, now - lastTime);
    lastTime = now;
    return (float) dt;
}

bool SeaView::followKey()
{
    const auto settings = processor.getChordSettings();
    if (settings.root == keyRoot && settings.scale == keyScale)
        return false;
    keyRoot = settings.root;
    keyScale = settings.scale;
    keysDirty = true;
    labelDirty = true;
    return true;
}

bool SeaView::followLastChord()
{
    const LastChordInfo info = processor.readLastChord();
    if (info.serial == lastSerial)
        return false;
    lastSerial = info.serial;

    const int count = juce::jlimit (0, (int) std::size (info.notes), info.count);
    label = makeChordLabel (info.notes, count, info.bassNote, info.soundingRootPc, info.rootPc,
                            keyScale, keyRoot, info.borrowed != 0);
    chordNoteCount = juce::jmin (count, (int) std::size (chordNotes));
    for (int i = 0; i < chordNoteCount; ++i)
        chordNotes[i] = info.notes[i];
    bassNote = info.bassNote >= 0 ? info.bassNote : -1;

    for (int i = 0; i < chordNoteCount; ++i)
        for (int j = 0; j < 3; ++j)
            emitBubble (chordNotes[i], chordNotes[i] == bassNote, 0.05f * (float) i + 0.35f * (float) j);

    labelDirty = true;
    glow = 1.0f;
    return true;
}

bool SeaView::followMasks()
{
    uint32_t sounding[4] {};
    uint32_t held[4] {};
    processor.getSoundingNoteMask (sounding);
    processor.getHeldNoteMask (held);
    bool changed = false;
    for (int w = 0; w < 4; ++w)
    {
        changed = changed || sounding[w] != soundingBits[w] || held[w] != heldBits[w];
        soundingBits[w] = sounding[w];
        heldBits[w] = held[w];
    }
    return changed;
}

void SeaView::emitPeriodicBubbles (float dt)
{
    bubbleTimer += dt;
    if (bubbleTimer <= periodicBubbleSeconds)
        return;
    bubbleTimer = 0.0f;
    for (int note = lowestKey; note <= highestKey; ++note)
        if (isSounding (note))
            emitBubble (note, note == bassNote, 0.0f);
}

bool SeaView::moveGlow (float dt, bool anySounding)
{
    const float target = anySounding ? 1.0f : 0.35f;
    if (std::abs (glow - target) <= 0.01f)
        return false;
    glow += (target - glow) * juce::jmin (3.0f * dt, 1.0f);
    return true;
}

bool SeaView::moveBubbles (float dt)
{
    const float endY = labelArea.getBottom() + bubbleEndAboveLabel;
    bool anyActive = false;
    for (auto& b : bubbles)
    {
        if (! b.active)
            continue;
        b.age += dt;
        b.y -= dt * b.speed;
        b.x += std::sin (3.0f * b.age + b.phase) * 8.0f * dt;
        b.active = b.y >= endY;
        anyActive = anyActive || b.active;
    }
    return anyActive;
}

void SeaView::emitBubble (int note, bool isBass, float delay)
{
    // Only keys on the drawn keyboard have a place to start from.
    if (note < lowestKey || note > highestKey)
        return;
    for (auto& b : bubbles)
    {
        if (b.active)
            continue;
        auto& random = interfaceRandom();
        b.active = true;
        b.isBass = isBass;
        b.x = keyX (note);
        b.y = b.startY = keyboardArea.getY() - bubbleStartAboveKeys + 40.0f * delay;
        b.radius = 2.5f + 4.5f * random.nextFloat();
        b.phase = 6.28f * random.nextFloat();
        b.speed = 55.0f + 40.0f * random.nextFloat();
        b.age = 0.0f;
        return;
    }
}

int SeaView::countActiveBubbles() const
{
    int n = 0;
    for (const auto& b : bubbles)
        n += b.active ? 1 : 0;
    return n;
}

bool SeaView::isSounding (int note) const { return testBit (soundingBits, note); }
bool SeaView::isHeld (int note) const { return testBit (heldBits, note); }

//==============================================================================
// Layout and painting.

void SeaView::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    keyboardArea = { keyboardInsetX, h - keyboardTopFromBottom, w - 2.0f * keyboardInsetX, keyboardHeight };
    labelArea = { 0.0f, labelTop, w, labelHeight };
    keysDirty = true;
    labelDirty = true;
}

void SeaView::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    prepareLayers (juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()));
    const float time = animationTime();
    const auto toView = juce::AffineTransform::scale (1.0f / imageScale);

    paintBubbles (g);
    g.setOpacity (juce::jlimit (0.3f, 1.0f, glow));
    g.drawImageTransformed (labelImage, toView.translated (labelArea.getPosition() + labelLayerArea.getPosition()));
    g.setOpacity (1.0f);
    for (int i = 0; i < numWhitePieces; ++i)
        g.drawImageTransformed (whitePieces[i], juce::AffineTransform::translation (whitePieceOrigins[i].toFloat())
                                                    .scaled (1.0f / imageScale).translated (whiteLayerArea.getPosition()));
    paintSoundingKeys (g, false);
    for (int i = 0; i < numBlackGroups; ++i)
        g.drawImageTransformed (blackGroupImages[i],
                                juce::AffineTransform::translation (blackGroupOrigins[i].toFloat())
                                    .scaled (1.0f / imageScale).translated (blackLayerArea.getPosition()));
    paintSoundingKeys (g, true);
    paintHeldMarks (g);
    paintWaterLines (g, time);
    paintSurfaceLine (g, time);
}

void SeaView::prepareLayers (float scale)
{
    if (std::abs (scale - imageScale) > 0.01f)
    {
        imageScale = scale;
        keysDirty = true;
        labelDirty = true;
        for (auto& colour : bubbleSprites)
            for (auto& sprite : colour)
                sprite = {};
    }
    if (keysDirty || ! whiteKeysImage.isValid())
        renderKeyLayers (imageScale);
    if (labelDirty || ! labelImage.isValid())
        renderLabelLayer (imageScale);
}

void SeaView::renderKeyLayers (float scale)
{
    // Each layer covers only what it draws (the bed, the black keys' band), so every frame blends
    // a third of the pixels a view-sized layer would.
    whiteLayerArea = keyboardArea.expanded (4.0f).getSmallestIntegerContainer().toFloat();
    blackLayerArea = keyboardArea.withHeight (blackKeyHeight * keyboardArea.getHeight())
                         .expanded (0.0f, 1.0f).getSmallestIntegerContainer().toFloat();
    const uint16_t mask = scaleMask (keyScale, keyRoot);

    prepareLayerImage (whiteKeysImage, whiteLayerArea.toNearestInt(), scale);
    {
        juce::Graphics g (whiteKeysImage);
        g.addTransform (layerTransform (whiteLayerArea, scale));
        renderWhiteKeys (g, mask);
    }
    splitWhiteKeyLayer();
    prepareLayerImage (blackKeysImage, blackLayerArea.toNearestInt(), scale);
    {
        juce::Graphics g (blackKeysImage);
        g.addTransform (layerTransform (blackLayerArea, scale));
        renderBlackKeys (g, mask);
    }
    splitBlackKeyLayer (scale);
    keysDirty = false;
}

void SeaView::splitWhiteKeyLayer()
{
    // The opaque middle: the columns opaque on the layer's middle row, and the rows opaque across them.
    const int width = whiteKeysImage.getWidth();
    const int height = whiteKeysImage.getHeight();
    int left = 0, right = width, top = 0, bottom = 0;
    {
        const juce::Image::BitmapData pixels (whiteKeysImage, juce::Image::BitmapData::readOnly);
        const auto opaque = [&] (int x, int y) { return pixels.getPixelColour (x, y).getAlpha() == 255; };
        const int middleRow = height / 2;
        while (left < width && ! opaque (left, middleRow))
            ++left;
        while (right > left && ! opaque (right - 1, middleRow))
            --right;
        const auto rowIsOpaque = [&] (int y)
        {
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
    const juce::Rectangle<int> pieces[numWhitePieces] = {
        { 0, 0, width, top },                     // above the middle
        { 0, bottom, width, height - bottom },    // below it
        { 0, top, left, bottom - top },           // left of it
        { right, top, width - right, bottom - top }, // right of it
        { left, top, right - left, bottom - top } // the middle
    };
    // Clipped images share the layer's pixels; an empty piece is an invalid image and draws nothing.
    for (int i = 0; i < numWhitePieces; ++i)
    {
        whitePieceOrigins[i] = pieces[i].getPosition();
        whitePieces[i] = pieces[i].isEmpty() ? juce::Image() : whiteKeysImage.getClippedImage (pieces[i]);
    }
    if (whitePieces[4].isValid())
        whitePieces[4] = whitePieces[4].convertedToFormat (juce::Image::RGB);
}

void SeaView::splitBlackKeyLayer (float scale)
{
    // A group is a run of black keys one white key apart; each covers its keys' shadows plus a pixel.
    numBlackGroups = 0;
    juce::Rectangle<float> group;
    int previous = -100;
    const auto addGroup = [&]
    {
        if (group.isEmpty() || numBlackGroups >= maxBlackGroups)
            return;
        const auto pixels = (group - blackLayerArea.getPosition()).transformedBy (juce::AffineTransform::scale (scale))
                                .getSmallestIntegerContainer().expanded (1)
                                .getIntersection (blackKeysImage.getBounds());
        blackGroupOrigins[numBlackGroups] = pixels.getPosition();
        blackGroupImages[numBlackGroups++] = blackKeysImage.getClippedImage (pixels);
    };
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (! isBlackNote (note))
            continue;
        const auto shadow = keyBounds (note).expanded (1.0f);
        if (note - previous > 2)
        {
            addGroup();
            group = shadow;
        }
        else
        {
            group = group.getUnion (shadow);
        }
        previous = note;
    }
    addGroup();
    if (numBlackGroups >= maxBlackGroups) // more groups than expected: paint the whole layer
    {
        numBlackGroups = 1;
        blackGroupOrigins[0] = {};
        blackGroupImages[0] = blackKeysImage;
    }
}

void SeaView::renderWhiteKeys (juce::Graphics& g, uint16_t mask) const
{
    setCachedGradientFill (g, layerGradientSlot, bedTop, { 0.0f, keyboardArea.getY() },
                           bedBottom, { 0.0f, keyboardArea.getBottom() }, false);
    g.fillRoundedRectangle (keyboardArea.expanded (4.0f), 8.0f);

    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (isBlackNote (note))
            continue;
        const auto key = keyBounds (note);
        const int pc = pitchClass (note);
        const bool inScale = hasPitchClass (mask, pc);
        setCachedGradientFill (g, layerGradientSlot,
                               inScale ? whiteKeyInScale : whiteKeyOutOfScale, { 0.0f, key.getY() },
                               inScale ? whiteKeyInScaleBottom : whiteKeyOutOfScaleBottom, { 0.0f, key.getBottom() },
                               false);
        g.fillRoundedRectangle (key, 3.0f);

        if (inScale)
        {
            g.setColour (Palette::accent.withAlpha (0.55f));
            g.fillEllipse (key.getCentreX() - 2.0f, key.getBottom() - 10.0f, 4.0f, 4.0f);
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

void SeaView::renderBlackKeys (juce::Graphics& g, uint16_t mask) const
{
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (! isBlackNote (note))
            continue;
        const auto key = keyBounds (note);
        const bool inScale = hasPitchClass (mask, pitchClass (note));
        const auto body = inScale ? blackKeyInScale : blackKeyOutOfScale;

        g.setColour (keyShadow);
        g.fillRoundedRectangle (key.expanded (1.0f), 2.5f);
        setCachedGradientFill (g, layerGradientSlot, body.withAlpha (0.9f), { 0.0f, key.getY() },
                               body.withAlpha (0.35f), { 0.0f, key.getBottom() }, false);
        g.fillRoundedRectangle (key, 2.5f);

        if (inScale)
        {
            g.setColour (Palette::accent.withAlpha (0.5f));
            g.fillEllipse (key.getCentreX() - 1.5f, key.getBottom() - 7.5f, 3.0f, 3.0f);
        }
    }
}

void SeaView::renderLabelLayer (float scale)
{
    const float width = labelArea.getWidth();
    const auto emptyText = juce::String::fromUTF8 (u8"JOUE UNE NOTE");
    const auto emptyFont = getCachedFont (12.0f, juce::Font::bold, 0.2f);
    const auto symbol = utf8 (label.symbol);
    const auto degree = utf8 (label.degree);
    const auto notes = utf8 (label.notes);
    const auto symbolFont = getCachedFont (40.0f, juce::Font::bold, -0.02f);
    const auto degreeFont = getCachedFont (20.0f, juce::Font::bold, 0.0f);
    const auto notesFont = getCachedFont (9.5f, juce::Font::bold, 0.1f);
    const float symbolWidth = textWidth (symbolFont, symbol);
    const float degreeLeft = width * 0.5f + symbolWidth * 0.5f + 8.0f;

    // The layer covers only the columns the texts reach, so every frame blends as few pixels as it can.
    auto ink = label.valid
                 ? centredSpan (width, symbolWidth)
                       .getUnionWith (centredSpan (width, textWidth (notesFont, notes)))
                       .getUnionWith ({ degreeLeft, degreeLeft + juce::jmin (160.0f, textWidth (degreeFont, degree)) })
                 : centredSpan (width, textWidth (emptyFont, emptyText));
    ink = ink.expanded (4.0f).getIntersectionWith ({ 0.0f, width });
    const float left = std::floor (ink.getStart());
    labelLayerArea = { left, 0.0f, juce::jmax (1.0f, std::ceil (ink.getEnd()) - left), labelHeight };

    prepareLayerImage (labelImage, labelLayerArea.toNearestInt(), scale);
    juce::Graphics g (labelImage);
    g.addTransform (layerTransform (labelLayerArea, scale));
    labelDirty = false;

    if (! label.valid)
    {
        g.setColour (Palette::textDim.withAlpha ((juce::uint8) 178));
        g.setFont (emptyFont);
        g.drawText (emptyText, juce::Rectangle<float> (0.0f, 0.0f, width, labelHeight), juce::Justification::centred, true);
        return;
    }

    g.setFont (symbolFont);
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 36));
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 3.0f, width, 50.0f), juce::Justification::centred, true);
    g.setColour (Palette::white);
    g.drawText (symbol, juce::Rectangle<float> (0.0f, 0.0f, width, 50.0f), juce::Justification::centred, true);

    g.setColour (Palette::accent);
    g.setFont (degreeFont);
    g.drawText (degree, juce::Rectangle<float> (degreeLeft, 4.0f, 160.0f, 26.0f), juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (notesFont);
    g.drawText (notes, juce::Rectangle<float> (0.0f, 52.0f, width, 16.0f), juce::Justification::centred, true);
}

void SeaView::paintBubbles (juce::Graphics& g)
{
    const float endY = labelArea.getBottom();
    for (const auto& b : bubbles)
    {
        if (! b.active)
            continue;
        const float p = juce::jlimit (0.0f, 1.0f, (b.startY - b.y) / juce::jmax (b.startY - endY, 1.0f));
        const float a = 0.9f * std::sin (p * juce::MathConstants<float>::pi) + 0.1f * (1.0f - p);
        const float size = (0.6f * p + 0.7f) * b.radius;
        const auto& sprite = bubbleSprite (b.isBass, size);
        // Placed on whole pixels, so each bubble is one plain blend of its small image.
        const float half = 0.5f * (float) sprite.getWidth();
        const auto left = (float) juce::roundToInt (b.x * imageScale - half);
        const auto top = (float) juce::roundToInt (b.y * imageScale - half);
        g.setOpacity (a);
        g.drawImageTransformed (sprite, juce::AffineTransform::translation (left, top).scaled (1.0f / imageScale));
    }
    g.setOpacity (1.0f);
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
    g.fillEllipse (juce::Rectangle<float> (0.6f * size, 0.45f * size).withCentre ({ centre - 0.35f * size, centre - 0.4f * size }));
}

void SeaView::paintSoundingKeys (juce::Graphics& g, bool blackKeys) const
{
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (isBlackNote (note) != blackKeys || ! isSounding (note))
            continue;
        const auto key = keyBounds (note);
        const auto colour = note == bassNote ? Palette::warm : Palette::accent;
        if (blackKeys)
        {
            g.setColour (keyShadow);
            g.fillRoundedRectangle (key.expanded (1.0f), 2.5f);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 64));
            g.fillRoundedRectangle (key.expanded (2.0f, 0.0f), 4.0f);
        }
        setCachedGradientFill (g, keyGradientSlot, colour.withAlpha ((juce::uint8) 250), { 0.0f, key.getY() },
                               colour.withAlpha ((juce::uint8) (blackKeys ? 128 : 140)), { 0.0f, key.getBottom() }, false);
        g.fillRoundedRectangle (key, blackKeys ? 2.5f : 3.0f);
    }
}

void SeaView::paintHeldMarks (juce::Graphics& g) const
{
    g.setColour (Palette::white.withAlpha ((juce::uint8) 230));
    for (int note = lowestKey; note <= highestKey; ++note)
    {
        if (! isHeld (note))
            continue;
        const auto key = keyBounds (note);
        const float y = key.getBottom() - (isBlackNote (note) ? 14.0f : 20.0f);
        g.fillEllipse (key.getCentreX() - 3.0f, y - 3.0f, 6.0f, 6.0f);
    }
}

void SeaView::paintWaterLines (juce::Graphics& g, float time) const
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (keyboardArea.toNearestIntEdges());
    auto& path = scratchPaths()[waterPathIndex];
    const int steps = (int) (keyboardArea.getWidth() * 0.125f);
    g.setColour (Palette::white.withAlpha ((juce::uint8) 11));
    for (int j = 0; j < 5; ++j)
    {
        path.clear();
        const float baseY = keyboardArea.getY() + (0.15f + 0.16f * (float) j) * keyboardArea.getHeight();
        for (int k = 0; k <= steps; ++k)
        {
            const float x = keyboardArea.getX() + 8.0f * (float) k;
            const float y = baseY + 5.0f * std::sin (0.03f * x + 1.3f * time + 1.7f * (float) j)
                            + 3.0f * std::sin (0.071f * x - 0.9f * time + (float) j);
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        g.strokePath (path, juce::PathStrokeType (2.0f + 0.4f * (float) j, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }
}

void SeaView::paintSurfaceLine (juce::Graphics& g, float time) const
{
    auto& path = scratchPaths()[surfacePathIndex];
    path.clear();
    const int steps = (int) ((keyboardArea.getWidth() + 8.0f) * 0.25f);
    for (int k = 0; k <= steps; ++k)
    {
        const float x = keyboardArea.getX() - 4.0f + 4.0f * (float) k;
        const float y = keyboardArea.getY() - 6.0f + 2.0f * std::sin (0.05f * x + 2.0f * time)
                        + 1.2f * std::sin (0.13f * x - 1.4f * time);
        if (k == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 64));
    g.strokePath (path, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (surfaceHighlight);
    g.strokePath (path, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
