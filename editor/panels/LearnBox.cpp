/*
 * Shows the learned chord shape and drives the LEARN pill. update reads the listening flag and the
 * shared-state change count from the processor each tick, and copies the learned shape only when
 * one of them moved. It then rebuilds the status line (listening, nothing learned, or the chord
 * quality from qualityOf) and the interval list, and repaints only when what is shown changed.
 */
#include "panels/LearnBox.h"

#include "ChordNaming.h"
#include "ViewModel.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "Utf8Text.h"

#include <cstring>

using marivel::chordSymbol;
using marivel::LearnedShape;

namespace
{
const juce::Rectangle<int> buttonArea { 0, 16, 70, 22 };
constexpr int captionHeight = 12;
constexpr int lineLeft = 76;
constexpr int lineTop = 16;
constexpr int lineHeight = 22;
constexpr int intervalTop = 42;
constexpr int intervalHeight = 12;
constexpr int learnedBase = 48; // the learned intervals are named as a chord on C
constexpr int symbolBufferSize = 48;

// Compares the whole interval array byte for byte, so values past count also count as a change.
bool sameShape (const LearnedShape& a, const LearnedShape& b)
{
    return a.count == b.count && std::memcmp (a.intervals, b.intervals, sizeof (a.intervals)) == 0;
}

// Clamped to the 8 slots of the note buffer in qualityOf; the sentinel count of -1 shows no notes.
int shownCount (const LearnedShape& shape)
{
    return juce::jlimit (0, 8, static_cast<int> (shape.count));
}

// Intervals 0, 4, 7 give "0 4 7".
juce::String intervalsText (const LearnedShape& shape)
{
    juce::StringArray numbers;
    for (int i = 0; i < shownCount (shape); ++i)
        numbers.add (juce::String (static_cast<int> (shape.intervals[i])));
    return numbers.joinIntoString (" ");
}
} // namespace

LearnBox::LearnBox (ViewModel& owner) : processor (owner), learnButton ("LEARN")
{
    learnButton.setTooltip (
        utf8 (u8"Joue un accord (touches ensemble) puis relâche : il devient la forme « Appris » du mode Accord fixe"));
    learnButton.onClick = [this] { onLearnClicked(); };
    shownShape.count = -1; // matches no shape, so the first update always shows one
    addAndMakeVisible (learnButton);
}

LearnBox::~LearnBox() = default;

void LearnBox::onLearnClicked()
{
    processor.requestLearnToggle();
}

// Builds notes on C (48 plus each interval) and a 12-bit pitch-class mask. chordSymbol names them,
// the symbol's first character is dropped, and an empty rest becomes "maj".
juce::String LearnBox::qualityOf (const LearnedShape& shape)
{
    const int count = shownCount (shape);
    int notes[8] {};
    uint16_t pitchClasses = 0;
    for (int i = 0; i < count; ++i)
    {
        notes[i] = learnedBase + shape.intervals[i];
        pitchClasses = static_cast<uint16_t> (pitchClasses | (1u << (notes[i] % 12)));
    }
    // Unisons and octaves have no chord quality.
    if (count < 2 || (pitchClasses & (pitchClasses - 1)) == 0)
        return {};

    char symbol[symbolBufferSize] {};
    chordSymbol (0, notes, count, false, symbol, symbolBufferSize);
    const auto quality = juce::String::fromUTF8 (symbol).substring (1);
    return quality.isEmpty() ? juce::String ("maj") : quality;
}

bool LearnBox::update()
{
    const bool nowListening = processor.isLearning();
    // A copy taken under the processor's state lock (a host may restore the state on its own thread),
    // only when the processor says it may have changed.
    const auto changes = processor.getSharedStateChangeCount();
    // The cheap first exit: nothing moved since the last copy. copiedStateChanges starts at ~0u so
    // the first tick goes on.
    if (nowListening == listening && changes == copiedStateChanges)
        return false;
    // Recorded before comparing shapes, so a count that moved with no shape change is not copied
    // again on the next tick.
    copiedStateChanges = changes;
    const auto shape = processor.getCurrentLearned();
    const bool learned = shownCount (shape) >= 2;

    // Nothing to do unless the listening state or the learned intervals changed.
    if (nowListening == listening && sameShape (shape, shownShape))
        return false;
    shownShape = shape;

    juce::String line;
    if (nowListening)
        line = utf8 (u8"joue l'accord...");
    else if (! learned)
        line = utf8 (u8"rien d'appris");
    else
        line = qualityOf (shape);
    // Intervals are hidden while listening and when fewer than two notes are learned.
    const auto intervals = (learned && ! nowListening) ? intervalsText (shape) : juce::String();

    // Different shapes can give the same texts; then nothing is repainted.
    if (line == shapeText && intervals == intervalText && nowListening == listening)
        return false;

    shapeText = line;
    intervalText = intervals;
    listening = nowListening;
    // Lights the pill while listening and relabels it ÉCOUTE, then back to LEARN.
    learnButton.active = listening;
    learnButton.setButtonText (listening ? utf8 (u8"ÉCOUTE") : juce::String ("LEARN"));
    learnButton.repaint();
    repaint();
    return true;
}

void LearnBox::resized()
{
    learnButton.setBounds (buttonArea);
}

void LearnBox::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (8.6f, juce::Font::bold, 0.1f));
    g.drawText ("ACCORD APPRIS", juce::Rectangle<int> (0, 0, w, captionHeight), juce::Justification::centredLeft, true);

    g.setColour (listening ? Palette::warm : Palette::textLight);
    g.setFont (getCachedFont (11.0f, juce::Font::bold, 0.0f));
    // Kept on one line, shrinking text horizontally down to 0.7 before cutting it. jmax keeps the
    // width from going negative when the box is narrower than lineLeft.
    g.drawFittedText (shapeText, juce::Rectangle<int> (lineLeft, lineTop, juce::jmax (0, w - lineLeft), lineHeight),
                      juce::Justification::centredLeft, 1, 0.7f);

    if (intervalText.isNotEmpty())
    {
        g.setColour (Palette::textDim);
        g.setFont (getCachedFont (8.5f, juce::Font::plain, 0.0f));
        g.drawText (intervalText, juce::Rectangle<int> (0, intervalTop, w, intervalHeight),
                    juce::Justification::centredLeft, true);
    }
}
