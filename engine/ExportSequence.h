#pragma once

// The note-building half of the MIDI export: the pads' chords as timed note events, in beats.
// The file writer adds them, in this order, to a track whose ticks are beats * 960.

#include "HarmonyTypes.h"

#include <cstdint>
#include <vector>

namespace marivel
{

struct ExportTiming
{
    double bpm = 120.0;
    int32_t bars = 4;        // 4 or 8
    double strumBeats = 0.0; // delay between successive notes of a chord
    int32_t strumDir = 0;    // a StrumDirection
    int32_t velocity = 100;
    bool fixedDuration = false;
    double durationBeats = 1.0;
};

struct ExportNoteEvent
{
    double beat;
    uint8_t status; // 0x90 note-on or 0x80 note-off, channel 1
    uint8_t note;
    uint8_t velocity;
};

// The one tempo used for the file's tempo event and for turning a strum in ms into beats:
// 120 when non-finite or not positive, otherwise at least 20 BPM.
double validExportTempo (double bpm);

// Beats per pad slot: eight slots fill 4 bars (2 beats each) or 8 bars (4 beats each).
double exportSlotBeats (int bars);

// Length of the whole clip in beats, where the end of the track belongs.
double exportClipBeats (int bars);

// Every pad's chord, voiced as the "Pads" mode would voice it, one slot per pad in pad order.
// Events come in the order they are added: per strum step a note-on then its note-off.
std::vector<ExportNoteEvent> buildExportNotes (ChordSettings settings, const PadSet& pads, const LearnedShape& learned,
                                               const ExportTiming& timing);

} // namespace marivel
