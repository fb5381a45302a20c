#pragma once

// Names chords for the interface: symbol (Cm7), roman-numeral degree (ii°) and note list (C3   E3*).
// chordSymbol and degreeLabel write into caller buffers without allocating; they write nothing for a
// size of zero or less, always zero-terminate otherwise, and never cut a UTF-8 sequence in half.

#include <cstdint>
#include <string>

namespace marivel
{

struct ChordLabel
{
    std::string symbol; // UTF-8
    std::string degree; // UTF-8, followed by " (emprunt)" for a borrowed chord
    std::string notes;  // note names with octave, three spaces apart, the marked note followed by "*"
    bool valid = false;
};

// The symbol of the notes (any order, any octave) read against the root pitch class.
void chordSymbol (int rootPc, const int* notes, int noteCount, bool useFlats, char* out, int outSize);

// The degree of a chord in the key. intervalSet: bit i = interval i (0..11) above the chord root is present.
void degreeLabel (int scale, int keyRoot, int chordRootPc, uint16_t intervalSet, char* out, int outSize);

// Message thread only (allocates). notes: the sounding notes, bass first; markedNote: the bass or -1.
ChordLabel makeChordLabel (const int* notes, int noteCount, int markedNote, int symbolRootPc, int degreeRootPc,
                           int scale, int keyRoot, bool borrowed);

} // namespace marivel
