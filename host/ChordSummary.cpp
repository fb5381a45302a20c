/*
 * Groups input note-ons into moments by rounded sample time. Each output note-on is credited to
 * the latest moment at or before it, giving per-moment lists of input and output notes. Also names
 * notes for printing.
 */
#include "ChordSummary.h"

#include <algorithm>
#include <cmath>

namespace
{
void addOnce (std::vector<int>& notes, int note)
{
    if (std::find (notes.begin(), notes.end(), note) == notes.end())
        notes.push_back (note);
}

std::vector<ChordLine> inputMoments (const juce::MidiMessageSequence& input)
{
    std::vector<ChordLine> lines;

    for (auto* holder : input)
    {
        if (! holder->message.isNoteOn())
            continue;

        const auto at = (juce::int64) std::llround (holder->message.getTimeStamp());

        // Only neighbouring note-ons at the same rounded sample merge into one line. Simultaneous
        // notes share a line only when the sequence is in time order.
        if (lines.empty() || lines.back().samplePosition != at)
            lines.push_back ({ at, {}, {} });

        addOnce (lines.back().inputNotes, holder->message.getNoteNumber());
    }

    return lines;
}
} // namespace

std::vector<ChordLine> summariseChords (const juce::MidiMessageSequence& input,
                                        const std::vector<TimedMidiMessage>& output)
{
    auto lines = inputMoments (input);

    for (const auto& timed : output)
    {
        if (! timed.message.isNoteOn())
            continue;

        // The last moment that starts at or before the note.
        auto after = std::upper_bound (lines.begin(), lines.end(), timed.samplePosition,
                                       [] (juce::int64 at, const ChordLine& line) { return at < line.samplePosition; });

        // Output notes that come before the first input moment have no line and are dropped.
        if (after != lines.begin())
            addOnce (std::prev (after)->outputNotes, timed.message.getNoteNumber());
    }

    for (auto& line : lines)
    {
        // The lists are sorted last because both were built in arrival order.
        std::sort (line.inputNotes.begin(), line.inputNotes.end());
        std::sort (line.outputNotes.begin(), line.outputNotes.end());
    }

    return lines;
}

juce::String noteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3);
}

juce::String noteNames (const std::vector<int>& notes)
{
    juce::StringArray names;

    for (auto note : notes)
        names.add (noteName (note));

    // An empty list gives an empty string.
    return names.joinIntoString (" ");
}
