/*
 * One pad: it shows the pad's chord label, sends a note on press and release, and edits the pad's
 * degree, type, inversion and octave through a context menu. update compares the pad and the label
 * key with what was last shown and relabels only on a change. It also eases a glow level toward
 * the lit or rest value. paint keeps two images at the display's pixel scale. The resting image
 * holds the whole look and is shown alone once the tile is unlit and settled. The static image
 * holds only the texts and is drawn over the live liquid animation the rest of the time. Dirty
 * flags mark which image must be redrawn.
 */
#include "PadTile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "ChordBuilder.h"
#include "ChordPlayer.h"
#include "ChoiceValues.h"
#include "HarmonyTables.h"
#include "ViewModel.h"
#include "look/DrawingHelpers.h"
#include "look/LayerImages.h"
#include "look/Palette.h"
#include "Utf8Text.h"

#include <cmath>

using marivel::buildChord;
using marivel::chordFromDegree;
using marivel::ChordLabel;
using marivel::ChordPlayer;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::chordTypeNames;
using marivel::degreeLabel;
using marivel::degreeToSemitone;
using marivel::getScale;
using marivel::HarmonyMode;
using marivel::inversionNames;
using marivel::makeChordLabel;
using marivel::noteNameForPitchClass;
using marivel::numChordTypes;
using marivel::PadSlot;
using marivel::pitchClass;
using marivel::PlayedChord;
using marivel::prefersFlats;
using marivel::toInt;
using marivel::Voicing;

namespace
{
// Look of a tile, in the tile's own pixels.
constexpr float restGlow = 0.3f;
constexpr float litGlow = 0.78f;
// Each tick moves the glow 18% of the way left to its target; within 0.005 it snaps onto it.
constexpr float glowEase = 0.18f;
constexpr float glowSettled = 0.005f;
constexpr float cornerSize = 7.0f;
constexpr float litOutlineThickness = 1.6f;
constexpr float restOutlineThickness = 1.0f;
constexpr float litTopAlpha = 0.65f;
constexpr float restTopAlpha = 0.42f;
constexpr float bottomAlpha = 0.12f;
constexpr float litAmplitude = 2.4f;
constexpr float restAmplitude = 1.2f;
// The tile's index times this offsets each pad's liquid phase, so the pads do not move together.
constexpr float phasePerPad = 1.3f;
constexpr float hoverOutlineAlpha = 0.25f;
constexpr float restOutlineAlpha = 0.1f;
constexpr int numRings = 3;
constexpr float ringSpeed = 0.6f;
constexpr float ringAlpha = 0.25f;
constexpr float textLeft = 8.0f;
constexpr float textTop = 5.0f;
constexpr float numberFontHeight = 7.5f, numberKerning = 0.2f;
constexpr float symbolFontHeight = 13.0f;
constexpr float degreeFontHeight = 9.5f;
constexpr float symbolMinimumScale = 0.7f;
// Index of the shared scratch path this tile reuses for its body.
constexpr int clipScratchPath = 4;

constexpr int pressVelocity = 100;
constexpr int degreeLabelBytes = 16;

// Menu ids: one range per field of the pad.
constexpr int degreeIdBase = 100;
constexpr int typeIdBase = 200;
constexpr int inversionIdBase = 300;
constexpr int octaveIdBase = 402; // octave 0
constexpr int offeredDegrees = 7;

// Compares only the four fields the menu edits.
bool samePad (const PadSlot& a, const PadSlot& b)
{
    return a.degree == b.degree && a.type == b.type && a.inversion == b.inversion && a.octave == b.octave;
}

juce::String degreeMenuText (int scale, int root, int degree, int chordType)
{
    const auto& info = getScale (scale);
    // At least 1, so an empty scale never causes a modulo by zero.
    const int count = juce::jmax (1, (int) info.noteCount);
    const int notePc = pitchClass (root + info.semitones[degree % count]);
    const auto shape = chordFromDegree (scale, degree, chordType);
    uint16_t set = 0;
    // Builds a bitmask with one bit for each pitch class the chord shape holds.
    for (int i = 0; i < shape.count; ++i)
        set = static_cast<uint16_t> (set | (1u << (unsigned) pitchClass (shape.semitones[i])));
    // Zeroed so a label that is never written reads as empty.
    char degreeText[degreeLabelBytes] {};
    degreeLabel (scale, root, pitchClass (root + degreeToSemitone (scale, degree)), set, degreeText, degreeLabelBytes);
    const auto noteText = juce::String::fromUTF8 (noteNameForPitchClass (notePc, prefersFlats (scale, root)));
    return juce::String (degree + 1) + "   " + juce::String::fromUTF8 (degreeText) + "   " + noteText;
}

juce::String octaveText (int octave)
{
    // Positive octaves get a sign ("+1", "+2"); 0 and negatives print plainly ("-2").
    return octave > 0 ? "+" + juce::String (octave) : juce::String (octave);
}

void showMenuAsync (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> done)
{
    menu.showMenuAsync (options, std::move (done));
}
} // namespace

//==============================================================================
PadLabelKey PadLabelKey::fromSettings (const ChordSettings& s)
{
    // Only these fields decide whether labels are rebuilt; changes to other settings leave labels
    // as they are.
    PadLabelKey key;
    key.lowNote = s.lowNote;
    key.highNote = s.highNote;
    key.bass = s.bass;
    key.maxVoices = s.maxVoices;
    key.spread = s.spread;
    key.root = s.root;
    key.scale = s.scale;
    key.transposition = s.transposition;
    key.padBase = s.padBase;
    return key;
}

bool PadLabelKey::operator== (const PadLabelKey& o) const
{
    return lowNote == o.lowNote && highNote == o.highNote && bass == o.bass && maxVoices == o.maxVoices
        && spread == o.spread && root == o.root && scale == o.scale && transposition == o.transposition
        && padBase == o.padBase;
}

//==============================================================================
PadTile::PadTile (ViewModel& owner, int padIndex)
    : launchMenu (showMenuAsync), processor (&owner), index (padIndex), numberText (padIndex + 1)
{
    // Pad index 0 shows "1".
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PadTile::~PadTile()
{
    // A tile destroyed mid-press still sends its release note.
    releasePress();
}

bool PadTile::update (bool isActive, const PadTickInputs& inputs)
{
    bool changed = false;
    // Relabels when the pad or the label key differs from what was last shown.
    if (! samePad (inputs.pads.pads[index], shownPad) || inputs.key != shownKey)
    {
        refreshLabel (inputs);
        changed = true;
    }

    if (isActive != active)
    {
        active = isActive;
        // The lit state is part of the resting image, so that image must be redrawn.
        restingDirty = true;
        changed = true;
    }

    const float target = active ? litGlow : restGlow;
    const bool moving = std::abs (glow - target) > glowSettled;
    if (moving)
    {
        // Example: starting at 0.3 toward 0.78, the first tick gives 0.3 + 0.48 × 0.18 = 0.3864.
        glow += (target - glow) * glowEase;
        if (std::abs (glow - target) <= glowSettled)
        {
            glow = target;
            // Snapping onto the target redraws the resting image at the exact rest level.
            restingDirty = true;
        }
        changed = true;
    }

    // A lit tile repaints every tick because its liquid and rings move with time.
    if (active || changed)
        repaint();
    return moving || active;
}

void PadTile::refreshLabel (const PadTickInputs& inputs)
{
    // Stored first, so the next update compares against what this label was built from.
    shownPad = inputs.pads.pads[index];
    shownKey = inputs.key;

    auto settings = inputs.settings;
    // The chord is built as pad mode would play it, for the note padBase + index with a default
    // voicing.
    settings.mode = toInt (HarmonyMode::Pads);
    const int note = settings.padBase + index;
    ChordResult result;
    if (buildChord (settings, inputs.pads, inputs.learned, note, Voicing {}, result))
    {
        int32_t notes[PlayedChord::maxNotes];
        const int count = ChordPlayer::listNotes (result, notes);
        label = makeChordLabel (notes, count, result.bassNote, result.soundingRootPc, result.rootPc, settings.scale,
                                settings.root, result.borrowed != 0);
    }
    else
    {
        // A chord that cannot be built leaves an invalid label, which shows "--".
        label = ChordLabel {};
    }

    symbolText = label.valid ? utf8 (label.symbol) : juce::String ("--");
    degreeText = label.valid ? utf8 (label.degree) : juce::String();
    // Only MIDI notes 0 to 127 get a name, using sharps and an octave number with middle C as
    // octave 3: note 60 gives "C3".
    noteName = note >= 0 && note <= 127 ? juce::MidiMessage::getMidiNoteName (note, true, true, 3) : juce::String();
    restingDirty = true;
    // Texts live in both images, so both are redrawn.
    staticDirty = true;
}

//==============================================================================
void PadTile::mouseEnter (const juce::MouseEvent&)
{
    // Hover changes the outline alpha held in the resting image, which is why the image is marked
    // dirty; mouseExit does the same.
    restingDirty = true;
    repaint();
}

void PadTile::mouseExit (const juce::MouseEvent& e)
{
    mouseEnter (e);
}

void PadTile::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click opens the menu and plays nothing.
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }
    // The pressed flag allows a single note-on per press; releasePress sends velocity 0 and clears
    // it.
    if (pressed)
        return;
    pressed = true;
    processor->pushUiNote (index, pressVelocity, true);
}

void PadTile::mouseUp (const juce::MouseEvent&)
{
    releasePress();
}

void PadTile::releasePress()
{
    if (! pressed)
        return;
    pressed = false;
    processor->pushUiNote (index, 0, true);
}

//==============================================================================
juce::PopupMenu PadTile::buildMenu() const
{
    // Reads the processor's current pad rather than the shown one, so the ticks match the state
    // when the menu opens.
    const auto settings = processor->getChordSettings();
    const auto pad = processor->getCurrentPads().pads[index];

    juce::PopupMenu menu;
    auto header = "PAD " + juce::String (index + 1);
    if (label.valid)
        header << "  -  " << symbolText;
    menu.addSectionHeader (header);

    juce::PopupMenu degrees;
    for (int d = 0; d < offeredDegrees; ++d)
        degrees.addItem (degreeIdBase + d, degreeMenuText (settings.scale, settings.root, d, pad.type), true,
                         pad.degree == d);
    menu.addSubMenu (juce::String::fromUTF8 (u8"Degré"), degrees);

    juce::PopupMenu types;
    for (int t = 0; t < numChordTypes; ++t)
        types.addItem (typeIdBase + t, juce::String::fromUTF8 (chordTypeNames[t]), true, pad.type == t);
    menu.addSubMenu (juce::String::fromUTF8 (u8"Type d'accord"), types);

    juce::PopupMenu inversions;
    // The static_assert keeps these texts in step with inversionNames, so the ids run from 300 to
    // 300 + count - 1.
    const char* inversionTexts[] = { "0 (fondamentale)", "1", "2", "3", "Auto (voice leading)" };
    static_assert (std::size (inversionTexts) == std::size (inversionNames));
    for (int i = 0; i < static_cast<int> (std::size (inversionTexts)); ++i)
        inversions.addItem (inversionIdBase + i, inversionTexts[i], true, pad.inversion == i);
    menu.addSubMenu ("Renversement", inversions);

    juce::PopupMenu octaves;
    for (int o = -2; o <= 2; ++o)
        octaves.addItem (octaveIdBase + o, octaveText (o), true, pad.octave == o);
    menu.addSubMenu ("Octave", octaves);
    return menu;
}

void PadTile::showMenu()
{
    juce::Component::SafePointer<PadTile> safeThis (this);
    // The menu window has no parent to inherit the window's look from.
    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The callback can outlive the tile; a deleted tile ignores the choice.
    launchMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this), [safeThis] (int result) {
        if (safeThis != nullptr)
            safeThis->applyMenuChoice (result);
    });
}

void PadTile::applyMenuChoice (int resultId)
{
    // 0 comes from a dismissed menu.
    if (resultId <= 0)
        return;
    auto pad = processor->getCurrentPads().pads[index];
    // Ranges are tested from the top down. Example: 401 gives octave -1; 203 fails the first two
    // tests and the third, so it sets type 3.
    if (resultId >= octaveIdBase - 2)
        pad.octave = static_cast<int8_t> (resultId - octaveIdBase);
    else if (resultId >= inversionIdBase)
        pad.inversion = static_cast<int8_t> (resultId - inversionIdBase);
    else if (resultId < typeIdBase)
        pad.degree = static_cast<int8_t> (resultId - degreeIdBase);
    else
        pad.type = static_cast<int8_t> (resultId - typeIdBase);
    // The label is not refreshed here; a later update sees the changed pads and relabels.
    processor->setPad (index, pad);
}

//==============================================================================
void PadTile::paint (juce::Graphics& g)
{
    // A scale below 1 counts as 1. A change of more than 0.01 redraws both images at the new
    // resolution.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (std::abs (scale - layerScale) > 0.01f)
    {
        layerScale = scale;
        restingDirty = true;
        staticDirty = true;
    }

    if (getLocalBounds().isEmpty())
        return;

    const juce::Image* shown = nullptr;
    // At rest the whole tile is the cached image. Otherwise the liquid is painted live and the
    // text image is laid over it.
    const bool atRest = ! active && std::abs (glow - restGlow) <= glowSettled;
    if (atRest)
    {
        if (restingDirty || ! restingImage.isValid())
        {
            prepareLayerImage (restingImage, getLocalBounds(), scale);
            juce::Graphics layer (restingImage);
            // Drawn in physical pixels, then shown at 1/scale so it lines up with the component.
            layer.addTransform (juce::AffineTransform::scale (scale));
            paintAnimatedLayer (layer, 0.0f, true);
            restingDirty = false;
        }
        shown = &restingImage;
    }
    else
    {
        if (staticDirty || ! staticLayerImage.isValid())
        {
            prepareLayerImage (staticLayerImage, getLocalBounds(), scale);
            juce::Graphics layer (staticLayerImage);
            layer.addTransform (juce::AffineTransform::scale (scale));
            paintStaticLayer (layer);
            staticDirty = false;
        }
        paintAnimatedLayer (g, animationTime(), false);
        // The image is drawn with the context's opacity, so that opacity is set to full first.
        g.setOpacity (1.0f);
        shown = &staticLayerImage;
    }

    // Skips the image when nothing of the tile is to be repainted.
    if (shown->isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageTransformed (*shown, juce::AffineTransform::scale (1.0f / scale));
}

void PadTile::paintAnimatedLayer (juce::Graphics& g, float time, bool withTexts)
{
    const float d = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const float e = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const juce::Rectangle<float> body (1.0f, 1.0f, d, e);

    // One reused path is both the body's fill and the liquid's clip.
    auto& bodyPath = scratchPaths()[(size_t) clipScratchPath];
    bodyPath.clear();
    bodyPath.addRoundedRectangle (body, cornerSize);
    g.setColour (Palette::background);
    g.fillPath (bodyPath);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // Keeps the liquid and rings inside the rounded corners; the saved state lifts the clip
        // before the outline.
        g.reduceClipRegion (bodyPath);

        const auto top = active ? Palette::accent.withAlpha (litTopAlpha) : Palette::teal.withAlpha (restTopAlpha);
        drawLiquidFill (g, body, glow, time, (float) index * phasePerPad, top, Palette::teal.withAlpha (bottomAlpha),
                        active ? litAmplitude : restAmplitude);

        if (active)
            for (int k = 0; k < numRings; ++k)
            {
                // Each ring's phase b runs from 0 to 1, offset by a third per ring. It grows from
                // the centre toward 1.4 times the width and 0.7 times the height as its alpha
                // fades from 0.25 to 0. Example: ring 1 at time 0 has b = 1/3.
                const float b = std::fmod ((float) k / (float) numRings + ringSpeed * time, 1.0f);
                const float w = d * b * 1.4f, h = e * b * 0.7f;
                g.setColour (Palette::white.withAlpha ((1.0f - b) * ringAlpha));
                g.drawEllipse (d * 0.5f + 1.0f - w * 0.5f, e * 0.5f + 1.0f - h * 0.5f, w, h, 1.0f);
            }
    }

    // Inset half a pixel so the 1-pixel line falls on pixel centres.
    const juce::Rectangle<float> outline (1.5f, 1.5f, juce::jmax (0.0f, d - 1.0f), juce::jmax (0.0f, e - 1.0f));
    if (active)
    {
        g.setColour (Palette::accent);
        g.drawRoundedRectangle (outline, cornerSize, litOutlineThickness);
    }
    else
    {
        g.setColour (Palette::white.withAlpha (isMouseOver() ? hoverOutlineAlpha : restOutlineAlpha));
        g.drawRoundedRectangle (outline, cornerSize, restOutlineThickness);
    }

    // Only the resting image draws its texts here; the live path draws them from the static image.
    if (withTexts)
        paintStaticLayer (g);
}

void PadTile::paintStaticLayer (juce::Graphics& g)
{
    // a is the inner height less 8; c is the inner width less 14. The three text rows take up to
    // 11, 17 and 12 pixels of a, in order. Example: height 60 gives a = 50, so 11, 17, 12; height
    // 30 gives a = 20, so 11, 9, 0.
    const float a = juce::jmax (0.0f, juce::jmax (0.0f, (float) getHeight() - 2.0f) - 8.0f);
    const float c = juce::jmax (0.0f, juce::jmax (0.0f, (float) getWidth() - 2.0f) - 14.0f);
    const float h1 = juce::jmin (a, 11.0f);
    const float h2 = juce::jmin (a - h1, 17.0f);
    const float h3 = juce::jmin (a - h1 - h2, 12.0f);

    const juce::Rectangle<float> topRow (textLeft, textTop, c, h1);
    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (numberFontHeight, juce::Font::bold, numberKerning));
    g.drawText (numberText, topRow, juce::Justification::topLeft, true);
    g.drawText (noteName, topRow, juce::Justification::topRight, true);

    g.setColour (Palette::white);
    g.setFont (getCachedFont (symbolFontHeight, juce::Font::bold, 0.0f));
    // A long symbol stays on one line, shrunk down to 0.7 of its size before being cut.
    g.drawFittedText (symbolText, juce::Rectangle<float> (textLeft, h1 + textTop, c, h2).toNearestInt(),
                      juce::Justification::centredLeft, 1, symbolMinimumScale);

    g.setColour (Palette::accent);
    g.setFont (getCachedFont (degreeFontHeight, juce::Font::bold, 0.0f));
    g.drawText (degreeText, juce::Rectangle<float> (textLeft, h1 + textTop + h2, c, h3),
                juce::Justification::centredLeft, true);
}
