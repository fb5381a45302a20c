#include "Whirlpool.h"

#include "ChordBuilder.h"
#include "ChordNaming.h"
#include "ChoiceValues.h"
#include "HarmonyTables.h"
#include "NoteValues.h"
#include "ViewModel.h"
#include "Progression.h"
#include "SettingsFromParameters.h"
#include "TickSources.h"
#include "look/DrawingHelpers.h"
#include "look/PixelLoops.h"
#include "look/LayerImages.h"
#include "look/Palette.h"

#include <cmath>

using marivel::chordFromDegree;
using marivel::chordSettingsFrom;
using marivel::degreeLabel;
using marivel::degreeOfNote;
using marivel::degreeToSemitone;
using marivel::HarmonyMode;
using marivel::LastChordInfo;
using marivel::noteNameForPitchClass;
using marivel::ParamIndex;
using marivel::pitchClass;
using marivel::prefersFlats;
using marivel::scaleMask;
using marivel::suggestNextDegrees;
using marivel::toInt;

namespace
{
// Geometry, from the view's size.
constexpr float ringInset = 14.0f;  // circle radius = min(w, h) / 2 - this
constexpr float arrowInset = 13.0f; // arrows run on radius R - this
constexpr float degreeLabelInset = 27.0f;
constexpr float discRadiusFactor = 1.2f;
constexpr int numPlaces = 12;
// Around what a new chord changes: the edges' smoothing and the window's resampling of the layer.
constexpr float changeMargin = 3.0f;

// Swirl.
constexpr int swirlArms = 4;
constexpr float swirlReach = 1.02f; // of the circle's radius, where the arms start
constexpr int swirlPoints = 40;
constexpr float swirlTurnRate = 0.35f;
constexpr float swirlSweep = 4.2f;
constexpr float swirlThickness = 2.5f;
const juce::Colour swirlColour = Palette::accent.withAlpha ((juce::uint8) 18);

// Colours.
const juce::Colour discCentre { 0xff0a2f3a };
const juce::Colour discEdge { 0x00020a0e };
const juce::Colour inScaleFill { 0xff1d5966 };
const juce::Colour outOfScaleFill { 0xff0b1d24 };

// Shared caches the whirlpool owns.
constexpr int discGradientSlot = 4;
constexpr int swirlPathIndex = 6;

constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Place J of the circle holds pitch class 7 J mod 12; 7 is its own inverse modulo 12.
float fifthsAngle (int pc)
{
    return (float) pitchClass (7 * pc) * twoPi / (float) numPlaces;
}

juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius };
}

// Where a degree's chord name is written, inside the node at `at`.
juce::Rectangle<float> degreeLabelArea (juce::Point<float> at)
{
    return { at.x - 18.0f, at.y - 6.0f, 36.0f, 12.0f };
}

// What an arrow from one place to another covers: its curve (inside the triangle of its ends and its control
// point), its stroke and the dot at its end.
juce::Rectangle<float> arrowArea (juce::Point<float> centre, float radius, int fromPc, int toPc)
{
    const auto from = pointAt (centre, fifthsAngle (fromPc), radius);
    const auto to = pointAt (centre, fifthsAngle (toPc), radius);
    const juce::Point<float> corners[] { from, to, centre + ((from + to) * 0.5f - centre) * 0.15f };
    return juce::Rectangle<float>::findAreaContainingPoints (corners, 3).expanded (3.5f);
}

// Whether a piece covering `area` is drawn: always, or where it meets the areas being mended.
bool meets (const juce::RectangleList<int>* only, juce::Rectangle<float> area)
{
    return only == nullptr || only->intersectsRectangle (area.getSmallestIntegerContainer().expanded (1));
}

// Which suggestion names this degree (a later match wins), or -1.
int pickOf (const int32_t suggestions[3], int degree)
{
    int pick = -1;
    for (int i = 0; i < 3; ++i)
        if (suggestions[i] >= 0 && suggestions[i] == degree)
            pick = i;
    return pick;
}
} // namespace

Whirlpool::Whirlpool (ViewModel& owner) : processor (owner), tickSources (&SystemTickSources::instance())
{
    setInterceptsMouseClicks (false, false);
}

Whirlpool::~Whirlpool() = default;

bool Whirlpool::update()
{
    const auto parameters = processor.readParameters();
    const auto settings = chordSettingsFrom (parameters);
    const int newStyle = parameters.rounded (ParamIndex::style);
    const LastChordInfo info = processor.readLastChord();
    const int degree = info.count < 1 ? -1 : degreeOfNote (settings.scale, settings.root, info.rootPc);

    if (settings.root == keyRoot && settings.scale == keyScale && newStyle == style && degree == currentDegree
        && settings.mode == mode && settings.chordType == chordType && info.serial == lastSerial)
        return false;

    keyRoot = settings.root;
    keyScale = settings.scale;
    style = newStyle;
    currentDegree = degree;
    mode = settings.mode;
    chordType = settings.chordType;
    lastSerial = info.serial;

    for (auto& s : suggestions)
        s = -1;
    if (degree >= 0 && mode != toInt (HarmonyMode::FixedShape)) // "Accord fixe" suggests nothing
    {
        const auto next = suggestNextDegrees (keyScale, degree, style);
        for (int i = 0; i < 3; ++i)
            suggestions[i] = next.degrees[i];
    }
    dirty = true;
    return true;
}

void Whirlpool::resized()
{
    dirty = true;
    changesFound = false;
    circleLayer.reset(); // a new size: drawn again whatever it shows
    spritesKey = {};
}

bool Whirlpool::CircleInputs::operator== (const CircleInputs& other) const
{
    return keyRoot == other.keyRoot && keyScale == other.keyScale && currentDegree == other.currentDegree
        && std::equal (std::begin (suggestions), std::end (suggestions), std::begin (other.suggestions))
        && seventhLabels == other.seventhLabels;
}

Whirlpool::CircleInputs Whirlpool::circleInputs() const
{
    CircleInputs inputs;
    inputs.keyRoot = keyRoot;
    inputs.keyScale = keyScale;
    inputs.currentDegree = currentDegree;
    std::copy (std::begin (suggestions), std::end (suggestions), std::begin (inputs.suggestions));
    inputs.seventhLabels = chordType != 0;
    return inputs;
}

void Whirlpool::repaintChanges()
{
    // The swirl turns on every tick; the circle changes only with what its layer shows, and a new chord in
    // the same key only where its nodes, names and arrows differ.
    repaintAreas.clear();
    repaintAreas.add (swirlArea());
    if (dirty && ! (circleLayer.isValid() && circleInputs() == inImage))
    {
        if (! canMendCircle (grid))
        {
            repaint();
            return;
        }
        for (const auto& area : chordChanges())
            repaintAreas.add (area);
    }
    // One rectangle around them all: the window clips every image and shape it draws against each of its
    // repainted rectangles, and the names and arrows poking out of the swirl's square would cut it into
    // many slivers that cost more than the few pixels between them.
    repaint (repaintAreas.getBounds());
}

bool Whirlpool::canMendCircle (const PixelGrid& onGrid) const
{
    return circleLayer.isOn (onGrid) && ringLayer.isOn (onGrid) && inImage.keyRoot == keyRoot
        && inImage.keyScale == keyScale && spritesKey == SpritesKey { keyRoot, keyScale, onGrid, circleRadius() };
}

int Whirlpool::currentPcOf (const CircleInputs& inputs) const
{
    return inputs.currentDegree >= 0 ? pitchClass (keyRoot + degreeToSemitone (keyScale, inputs.currentDegree)) : -1;
}

const juce::RectangleList<int>& Whirlpool::chordChanges()
{
    const auto to = circleInputs();
    if (! (changesFound && changedFrom == inImage && changedTo == to))
    {
        findChordChanges (changedAreas);
        changedFrom = inImage;
        changedTo = to;
        changesFound = true;
    }
    return changedAreas;
}

void Whirlpool::findChordChanges (juce::RectangleList<int>& areas)
{
    areas.clear();
    const float radius = circleRadius();
    if (radius <= 0.0f)
        return;
    const auto from = inImage, to = circleInputs();
    const auto addArea = [&areas] (juce::Rectangle<float> area) {
        areas.add (area.expanded (changeMargin).getSmallestIntegerContainer());
    };

    const auto centre = getLocalBounds().toFloat().getCentre();
    const NodeContext before { centre, radius, currentPcOf (from), scaleMask (keyScale, keyRoot), false };
    auto after = before;
    after.currentPc = currentPcOf (to);
    for (int place = 0; place < numPlaces; ++place)
    {
        const auto old = nodeLook (before, place, from.suggestions), now = nodeLook (after, place, to.suggestions);
        if (old.pick != now.pick || old.isCurrent != now.isCurrent)
            addArea (nodeBounds (old).getUnion (nodeBounds (now)));

        const bool labelBefore = (old.pick >= 0 || old.isCurrent) && old.degree >= 0;
        const bool labelAfter = (now.pick >= 0 || now.isCurrent) && now.degree >= 0;
        if (labelBefore != labelAfter
            || (labelAfter && (old.isCurrent != now.isCurrent || from.seventhLabels != to.seventhLabels)))
            addArea (degreeLabelArea (pointAt (centre, now.angle, radius - degreeLabelInset)));
    }
    addArrowChanges (areas, from, to);
}

void Whirlpool::addArrowChanges (juce::RectangleList<int>& areas, const CircleInputs& from,
                                 const CircleInputs& to) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float radius = circleRadius() - arrowInset;
    const int fromPcs[] { currentPcOf (from), currentPcOf (to) };
    const CircleInputs* inputs[] { &from, &to };
    for (int rank = 0; rank < 3; ++rank)
    {
        int toPcs[2] { -1, -1 };
        for (int side = 0; side < 2; ++side)
            if (fromPcs[side] >= 0 && inputs[side]->suggestions[rank] >= 0)
                toPcs[side] = pitchClass (keyRoot + degreeToSemitone (keyScale, inputs[side]->suggestions[rank]));
        if (toPcs[0] == toPcs[1] && (toPcs[0] < 0 || fromPcs[0] == fromPcs[1]))
            continue;
        for (int side = 0; side < 2; ++side)
            if (toPcs[side] >= 0)
                areas.add (arrowArea (centre, radius, fromPcs[side], toPcs[side])
                               .expanded (changeMargin)
                               .getSmallestIntegerContainer());
    }
}

juce::Rectangle<int> Whirlpool::swirlArea() const
{
    // The arms' reach, half their stroke and a pixel for the edges' smoothing.
    const float reach = swirlReach * circleRadius() + 3.0f;
    return juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
        .withCentre (getLocalBounds().toFloat().getCentre())
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

float Whirlpool::circleRadius() const
{
    return (float) juce::jmin (getWidth(), getHeight()) * 0.5f - ringInset;
}

void Whirlpool::paint (juce::Graphics& g)
{
    const float radius = circleRadius();
    if (radius <= 0.0f)
        return;
    const auto onGrid = PixelGrid::of (g, *this);
    // A new chord whose place and suggestions are those already drawn leaves the layer as it is.
    if (dirty && circleLayer.isOn (onGrid) && circleInputs() == inImage)
        dirty = false;
    if (dirty && canMendCircle (onGrid))
        mendCircle();
    else if (dirty || ! circleLayer.isOn (onGrid))
        renderCircle (onGrid);

    const auto centre = getLocalBounds().toFloat().getCentre();
    const float time = (float) std::fmod (tickSources->nowSeconds(), 100000.0);
    frame.begin (g, *this, onGrid, backdrop, &discLayer);
    paintSwirl (frame.graphics(), centre, radius, time);
    frame.lay (circleLayer);
    frame.end();
}

const std::vector<juce::Point<float>>& Whirlpool::swirlArm (int arm, juce::Point<float> centre, float radius,
                                                            float time)
{
    armPoints.resize (swirlPoints + 1);
    for (int j = 0; j <= swirlPoints; ++j)
    {
        const float along = (float) j / (float) swirlPoints;
        const float angle =
            (float) arm * juce::MathConstants<float>::halfPi + swirlTurnRate * time + along * swirlSweep;
        armPoints[(size_t) j] = pointAt (centre, angle, (swirlReach - 0.88f * along) * radius);
    }
    return armPoints;
}

void Whirlpool::paintSwirl (juce::Graphics& g, juce::Point<float> centre, float radius, float time)
{
    auto& path = scratchPaths()[swirlPathIndex];
    g.setColour (swirlColour);
    const juce::PathStrokeType stroke (swirlThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (int arm = 0; arm < swirlArms; ++arm)
    {
        path.clear();
        const auto& points = swirlArm (arm, centre, radius, time);
        for (size_t j = 0; j < points.size(); ++j)
        {
            if (j == 0)
                path.startNewSubPath (points[j]);
            else
                path.lineTo (points[j]);
        }
        g.strokePath (path, stroke);
    }
}

void Whirlpool::renderCircle (const PixelGrid& onGrid)
{
    grid = onGrid;
    renderDiscIfNeeded();
    const auto area = getLocalBounds().toFloat();
    circleLayer.prepare (grid, area);
    dirty = false;
    inImage = circleInputs();

    const float radius = circleRadius();
    if (radius <= 0.0f)
        return;
    if (! (spritesKey == SpritesKey { keyRoot, keyScale, grid, radius }))
    {
        spritesKey = { keyRoot, keyScale, grid, radius };
        for (auto& looks : nodeSprites)
            for (auto& sprite : looks)
                sprite.image = {};
    }
    // The ring alone, kept: mending the layer copies it back rather than stroking the whole ring again.
    ringLayer.prepare (grid, area);
    {
        const auto ring = ringLayer.draw();
        ring->setColour (Palette::accent.withAlpha ((juce::uint8) 31));
        ring->drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (area.getCentre()), 1.0f);
    }
    mendPixels.clear();
    mendPixels.add (circleLayer.getImage().getBounds());
    redrawCircle (nullptr);
}

void Whirlpool::mendCircle()
{
    // The layer's pixels under what changed go back to the ring alone; every piece they meet is drawn again.
    chordChanges();
    dirty = false;
    inImage = circleInputs();
    mendPixels.clear();
    for (const auto& area : changedAreas)
        mendPixels.add (circleLayer.pixelsUnder (area.toFloat()));
    if (mendPixels.isEmpty())
        return;
    redrawCircle (&changedAreas);
}

void Whirlpool::redrawCircle (const juce::RectangleList<int>* only)
{
    circleLayer.copyFrom (ringLayer, mendPixels);
    drawCircle (*circleLayer.draw (&mendPixels), only);
}

void Whirlpool::drawCircle (juce::Graphics& g, const juce::RectangleList<int>* only)
{
    const float radius = circleRadius();
    const auto centre = getLocalBounds().toFloat().getCentre();
    const int currentPc = currentPcOf (circleInputs());

    if (currentPc >= 0)
        for (int i = 2; i >= 0; --i)
            if (suggestions[i] >= 0)
            {
                const int toPc = pitchClass (keyRoot + degreeToSemitone (keyScale, suggestions[i]));
                if (meets (only, arrowArea (centre, radius - arrowInset, currentPc, toPc)))
                    drawArrow (g, centre, radius - arrowInset, currentPc, toPc, i);
            }

    const NodeContext context { centre, radius, currentPc, scaleMask (keyScale, keyRoot),
                                prefersFlats (keyScale, keyRoot) };
    for (int place = 0; place < numPlaces; ++place)
        drawNode (g, context, nodeLook (context, place, suggestions), only);
}

bool Whirlpool::SpritesKey::operator== (const SpritesKey& other) const
{
    return keyRoot == other.keyRoot && keyScale == other.keyScale && grid == other.grid && radius == other.radius;
}

const Whirlpool::NodeSprite& Whirlpool::nodeSprite (const NodeContext& context, int place, const NodeLook& look)
{
    // Drawn once into an image of its own at the node's place on the grid, so laying it on the circle
    // is a plain blend on whole pixels.
    const int lookIndex = (look.isCurrent ? numLooks / 2 : 0) + look.pick + 1;
    auto& sprite = nodeSprites[(size_t) place][(size_t) lookIndex];
    if (sprite.image.isValid())
        return sprite;
    const auto toGrid = spritesKey.grid.viewToPixels();
    const auto area = nodeBounds (look).transformedBy (toGrid).getSmallestIntegerContainer().expanded (1);
    sprite.origin = area.getPosition();
    sprite.image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (sprite.image);
    g.addTransform (toGrid.translated (-sprite.origin.toFloat()));
    drawNodeBody (g, context, look);
    return sprite;
}

// The radial fill is the costliest part of a paint, and the same on every one: it is drawn once into
// its own layer, beneath the swirl.
void Whirlpool::renderDiscIfNeeded()
{
    if (discLayer.isOn (grid) && discBounds == getLocalBounds())
        return;

    discLayer.prepare (grid, getLocalBounds().toFloat());
    discBounds = getLocalBounds();

    const float radius = circleRadius();
    if (radius <= 0.0f)
        return;

    const auto context = discLayer.draw();
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float discRadius = discRadiusFactor * radius;
    setCachedGradientFill (*context, discGradientSlot, discCentre, centre, discEdge,
                           centre.translated (0.0f, discRadius), true);
    context->fillEllipse (juce::Rectangle<float> (2.0f * discRadius, 2.0f * discRadius).withCentre (centre));
}

void Whirlpool::drawArrow (juce::Graphics& g, juce::Point<float> centre, float radius, int fromPc, int toPc, int rank)
{
    const auto from = pointAt (centre, fifthsAngle (fromPc), radius);
    const auto to = pointAt (centre, fifthsAngle (toPc), radius);
    const auto control = centre + ((from + to) * 0.5f - centre) * 0.15f;
    arrowCurve.clear();
    arrowCurve.startNewSubPath (from);
    arrowCurve.quadraticTo (control, to);
    const float dashes[] = { 5.0f, 4.0f };
    arrowDashes.clear();
    juce::PathStrokeType (1.6f - 0.3f * (float) rank, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (arrowDashes, arrowCurve, dashes, 2);

    // The dot at its end overlaps the dashes, and is filled over them. Each under a clip of its own: the
    // framework prepares a shape over the whole height of the clip it is given.
    g.setColour (Palette::accent.withAlpha (0.75f - 0.18f * (float) rank));
    {
        const ScopedShapeClip clip (g, arrowDashes.getBounds());
        g.fillPath (arrowDashes);
    }
    const auto dot = juce::Rectangle<float> (5.0f, 5.0f).withCentre (to);
    const ScopedShapeClip clip (g, dot);
    g.fillEllipse (dot);
}

Whirlpool::NodeLook Whirlpool::nodeLook (const NodeContext& context, int place, const int32_t (&picks)[3]) const
{
    NodeLook look;
    look.pc = pitchClass (7 * place);
    look.angle = (float) place * twoPi / (float) numPlaces;
    look.point = pointAt (context.centre, look.angle, context.radius);
    look.inScale = marivel::inScale (context.mask, look.pc);
    look.degree = degreeOfNote (keyScale, keyRoot, look.pc);
    look.pick = pickOf (picks, look.degree);
    look.isCurrent = look.pc == context.currentPc;
    look.size = look.isCurrent ? 24.0f : (look.inScale ? 21.0f : 15.0f);
    return look;
}

juce::Rectangle<float> Whirlpool::nodeBounds (const NodeLook& look)
{
    // The halo, the disc with its outline, and the box its name is fitted in.
    const auto halo = juce::Rectangle<float> (32.0f, 32.0f).withCentre (look.point);
    const auto disc = juce::Rectangle<float> (look.size, look.size).withCentre (look.point).expanded (1.0f);
    const auto name = juce::Rectangle<float> (look.size + 10.0f, look.size).withCentre (look.point);
    return (look.pick >= 0 ? halo.getUnion (disc) : disc).getUnion (name);
}

void Whirlpool::drawNode (juce::Graphics& g, const NodeContext& context, const NodeLook& look,
                          const juce::RectangleList<int>* only)
{
    // A place looks the same in each of its looks until the key changes.
    if (meets (only, nodeBounds (look)))
    {
        const int place = pitchClass (7 * look.pc);
        // Blended straight into the circle's layer where it is mended, as drawing it there would.
        const auto& sprite = nodeSprite (context, place, look);
        for (const auto& area : mendPixels)
            pixelLoops::blendArgbOver (sprite.image, circleLayer.getImage(), sprite.origin - circleLayer.getOrigin(),
                                       area);
    }

    const auto labelAt = pointAt (context.centre, look.angle, context.radius - degreeLabelInset);
    if ((look.pick >= 0 || look.isCurrent) && look.degree >= 0 && meets (only, degreeLabelArea (labelAt)))
        drawDegreeLabel (g, labelAt, look.degree, look.isCurrent);
}

void Whirlpool::drawNodeBody (juce::Graphics& g, const NodeContext& context, const NodeLook& look) const
{
    const auto disc = juce::Rectangle<float> (look.size, look.size).withCentre (look.point);
    {
        const auto halo = juce::Rectangle<float> (32.0f, 32.0f).withCentre (look.point);
        const ScopedShapeClip clip (g, halo.getUnion (disc.expanded (1.0f)));
        if (look.pick >= 0)
        {
            g.setColour (Palette::accent.withAlpha (0.24f - 0.05f * (float) look.pick));
            g.fillEllipse (halo);
        }

        const auto fill = look.isCurrent
                            ? Palette::warm
                            : (look.pick >= 0 ? Palette::accent : (look.inScale ? inScaleFill : outOfScaleFill));
        g.setColour (fill);
        g.fillEllipse (disc);
        g.setColour (Palette::white.withAlpha (look.inScale ? 0.35f : 0.08f));
        g.drawEllipse (disc, 1.0f);
    }

    g.setColour (look.inScale || look.isCurrent ? Palette::white : Palette::textDim.withAlpha ((juce::uint8) 153));
    g.setFont (getCachedFont (look.isCurrent || look.pick >= 0 ? 10.0f : 8.5f, juce::Font::bold, 0.0f));
    g.drawText (noteNameForPitchClass (look.pc, context.flats),
                juce::Rectangle<float> (look.size + 10.0f, look.size).withCentre (look.point),
                juce::Justification::centred, true);
}

void Whirlpool::drawDegreeLabel (juce::Graphics& g, juce::Point<float> at, int degree, bool isCurrent) const
{
    // "Quinte" chords are named as triads, every other chord type as seventh chords.
    const int labelChordType = chordType == 0 ? 1 : 5;
    const auto shape = chordFromDegree (keyScale, degree, labelChordType);
    uint16_t intervals = 0;
    for (int i = 0; i < juce::jlimit (0, (int) std::size (shape.semitones), shape.count); ++i)
        intervals = (uint16_t) (intervals | (1u << pitchClass (shape.semitones[i])));
    const int rootPc = pitchClass (keyRoot + degreeToSemitone (keyScale, degree));
    char text[16] {};
    degreeLabel (keyScale, keyRoot, rootPc, intervals, text, (int) sizeof (text));

    g.setColour (isCurrent ? Palette::warm : Palette::accent);
    g.setFont (getCachedFont (9.0f, juce::Font::bold, 0.0f));
    g.drawText (juce::String::fromUTF8 (text), degreeLabelArea (at), juce::Justification::centred, true);
}
