#pragma once

// Turns one played note into a voiced chord. Every function here is pure and allocation-free,
// so the audio thread (note-on path) and the message thread (export, pads) may call them at once.

#include "HarmonyTypes.h"

namespace marivel
{

// Fills `out` with the chord for `note` (clamped to 0..127). Returns false when the note plays nothing.
// `previous` is read only when the inversion is "Auto" (Inversion::Auto).
bool buildChord (const ChordSettings& settings, const PadSet& pads, const LearnedShape& learned, int note,
                 const Voicing& previous, ChordResult& out);

// The chord of a chord type (clamped to 0..11) on a degree of a scale, tones above the chord root.
ChordShape chordFromDegree (int scale, int degree, int chordType);

// The chord of a fixed or learned semitone list (any order; values clamped to 0..127).
ChordShape chordFromShape (const int* semitones, int length, bool keepOrder);

// Drops tones by keep score until at most maxVoices (clamped to 1..8) remain.
// bassOn: a bass note will carry the root, so the root is cheaper to drop.
void reduceVoices (ChordShape& shape, int maxVoices, bool bassOn);

// Places a shape on rootNote: inversion, spread, transposition + extraOffset, then folds it into the note range.
Voicing voiceChord (const ChordShape& shape, int rootNote, int inversion, int extraOffset,
                    const ChordSettings& settings);

// Arithmetic mean of the notes, 0 for an empty voicing.
float meanPitch (const Voicing& voicing);

} // namespace marivel
