/*
 * Paints a panel showing the chord settings' note range as a band on a horizontal strip, with a
 * mark and name at every C and the last chord's notes as dots with names. Two captions give the
 * range and the note count. update hashes the settings together with the chord's serial and
 * repaints only when the hash changes, so a caller can poll it every frame. paint reads the
 * settings and the last chord again itself. The strip's span is the range plus 6 notes on each
 * side, widened further so that any chord note outside it still fits with 2 notes of room.
 */
#include "VoicingView.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "ViewModel.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"

#include <iterator>

using marivel::ChordSettings;
using marivel::LastChordInfo;

namespace
{
// Layout, in the view's own units.
constexpr float panelInset = 4.0f;
constexpr float panelCorner = 6.0f;
constexpr float stripLeft = 44.0f;
constexpr float stripTop = 14.0f;
constexpr float stripSideRoom = 80.0f;   // taken from each side of the panel's width
constexpr float stripBottomRoom = 20.0f; // taken from the panel's height
constexpr int spanMargin = 6;            // notes shown beyond each end of the range
constexpr int chordMargin = 2;           // room kept around every chord note
constexpr float firstRowY = 20.0f;
constexpr float rowStep = 13.0f;
constexpr float captionX = 90.0f; // from the right edge
constexpr float captionWidth = 86.0f;

// Alphas, as bytes.
constexpr juce::uint8 panelAlpha = 8;
constexpr juce::uint8 bandAlpha = 20;
constexpr juce::uint8 edgeAlpha = 89;
constexpr juce::uint8 octaveLineAlpha = 15;
constexpr juce::uint8 octaveNameAlpha = 204;
constexpr juce::uint8 haloAlpha = 64;
constexpr juce::uint8 noteNameAlpha = 217;

juce::String noteName (int note)
{
    // The arguments ask for sharps, the octave number, and octave 3 for middle C, so note 60 is
    // named C3.
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3);
}

// Where the notes sit: the shown span and the strip it is spread over.
struct Strip
{
    int lowest;
    int highest;
    float width;
    float height;

    float x (int note) const
    {
        // Maps notes linearly, with lowest at stripLeft and highest at stripLeft + width. For a
        // span of 42 to 78 and a width of 240, note 60 lands at 44 + 18 × 240 / 36 = 164. The jmax
        // of 1 avoids dividing by zero when the span is a single note.
        return stripLeft + (float) (note - lowest) * width / (float) juce::jmax (highest - lowest, 1);
    }
};

void paintRange (juce::Graphics& g, const Strip& strip, int lo, int hi)
{
    g.setColour (Palette::accent.withAlpha (bandAlpha));
    g.fillRect (juce::Rectangle<float> (strip.x (lo), stripTop, strip.x (hi) - strip.x (lo), strip.height));
    // With no height there is nothing to edge, so the edge lines are skipped.
    if (strip.height <= 0.0f)
        return;
    g.setColour (Palette::accent.withAlpha (edgeAlpha));
    for (const int edge : { lo, hi })
        g.drawVerticalLine (juce::roundToInt (strip.x (edge)), stripTop, stripTop + strip.height);
}

void paintOctaveMarks (juce::Graphics& g, const Strip& strip)
{
    g.setFont (getCachedFont (8.0f, juce::Font::bold, 0.1f));
    // Starts at the multiple of 12 at or below lowest and skips it when it falls below. For lowest
    // 42, c starts at 36 and the first mark is at 48.
    for (int c = (strip.lowest / 12) * 12; c <= strip.highest; c += 12)
    {
        if (c < strip.lowest)
            continue;
        const float x = strip.x (c);
        // The line needs height, but the name is still drawn when the strip has none.
        if (strip.height > 0.0f)
        {
            g.setColour (Palette::white.withAlpha (octaveLineAlpha));
            g.drawVerticalLine (juce::roundToInt (x), stripTop, stripTop + strip.height);
        }
        g.setColour (Palette::textDim.withAlpha (octaveNameAlpha));
        g.drawText (noteName (c), juce::Rectangle<float> (x - 15.0f, stripTop + strip.height - 11.0f, 30.0f, 11.0f),
                    juce::Justification::centred, true);
    }
}

void paintChordNotes (juce::Graphics& g, const Strip& strip, const LastChordInfo& info, int count)
{
    g.setFont (getCachedFont (8.0f, juce::Font::bold, 0.0f));
    for (int j = 0; j < count; ++j)
    {
        const int note = info.notes[j];
        // Successive notes step down over three rows so the names of close notes stay apart.
        const float y = firstRowY + rowStep * (float) (j % 3);
        // The dot sits 7 below its row's top. Note j = 4 falls in row 1, so y is 33 and the dot is
        // at 40.
        const juce::Point<float> centre (strip.x (note), y + 7.0f);
        const auto colour = note == info.bassNote ? Palette::warm : Palette::accent;

        // A faint 16-unit halo goes under a solid 9-unit dot, with the name just to the right.
        g.setColour (colour.withAlpha (haloAlpha));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (centre));
        g.setColour (Palette::white.withAlpha (noteNameAlpha));
        g.drawText (noteName (note), juce::Rectangle<float> (centre.x + 6.0f, y + 1.0f, 34.0f, 12.0f),
                    juce::Justification::centredLeft, true);
    }
}
} // namespace

VoicingView::VoicingView (ViewModel& owner) : processor (owner)
{
    // Clicks pass through both this view and its children to whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

VoicingView::~VoicingView() = default;

uint32_t VoicingView::hashOf (const ChordSettings& settings, uint32_t serial)
{
    const auto low = (uint32_t) settings.lowNote;
    const auto high = (uint32_t) settings.highNote;
    const auto shift = (uint32_t) (settings.transposition + 99);
    // Mixes the low note, the high note, the transposition offset by 99 and shifted into the upper
    // bits, and the chord's serial. A new chord therefore changes the hash even when the settings
    // stay the same.
    return (low * 257u + high * 7u) ^ (shift << 16) ^ (serial * 2654435761u);
}

bool VoicingView::update()
{
    const LastChordInfo info = processor.readLastChord();
    const uint32_t hash = hashOf (processor.getChordSettings(), info.serial);
    // Returns false without repainting while nothing hashed has changed.
    if (hash == lastHash)
        return false;
    lastHash = hash;
    repaint();
    return true;
}

void VoicingView::paint (juce::Graphics& g)
{
    const auto settings = processor.getChordSettings();
    const LastChordInfo info = processor.readLastChord();
    // Clamps the reported count to the array's size, and a negative count to 0, so the loops below
    // never read past notes.
    const int count = juce::jlimit (0, (int) std::size (info.notes), info.count);
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // The panel is inset by 4 on every side and clamped to zero for views smaller than 8.
    const float panelWidth = juce::jmax (w - 2.0f * panelInset, 0.0f);
    const float panelHeight = juce::jmax (h - 2.0f * panelInset, 0.0f);

    g.setColour (Palette::white.withAlpha (panelAlpha));
    g.fillRoundedRectangle (panelInset, panelInset, panelWidth, panelHeight, panelCorner);

    // Takes the smaller and larger of the two settings, so reversed settings still draw a forward
    // band.
    const int lo = juce::jmin (settings.lowNote, settings.highNote);
    const int hi = juce::jmax (settings.lowNote, settings.highNote);
    // A panel 392 wide gives a strip 232 wide. A range of 48 to 72 shows 42 to 78.
    Strip strip { lo - spanMargin, hi + spanMargin, juce::jmax (panelWidth - 2.0f * stripSideRoom, 0.0f),
                  juce::jmax (panelHeight - stripBottomRoom, 0.0f) };
    for (int i = 0; i < count; ++i)
    {
        // A chord note at 90 would raise highest to 92, keeping it on the strip with room around
        // it.
        strip.lowest = juce::jmin (strip.lowest, info.notes[i] - chordMargin);
        strip.highest = juce::jmax (strip.highest, info.notes[i] + chordMargin);
    }

    paintRange (g, strip, lo, hi);
    paintOctaveMarks (g, strip);
    paintChordNotes (g, strip, info, count);

    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (8.0f, juce::Font::bold, 0.18f));
    g.drawText ("PLAGE  " + noteName (lo) + " - " + noteName (hi),
                juce::Rectangle<float> (w - captionX, 10.0f, captionWidth, 14.0f), juce::Justification::centredLeft,
                true);
    // Counts the clamped notes, which are the ones actually drawn.
    g.drawText (juce::String (count) + " NOTES", juce::Rectangle<float> (w - captionX, 26.0f, captionWidth, 14.0f),
                juce::Justification::centredLeft, true);
}
