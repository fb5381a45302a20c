/*
 * Tests the chord-naming functions with gtest. chordSymbol turns a root pitch class and MIDI notes
 * into a chord symbol. degreeLabel turns a scale, a key and an interval bitmask into a
 * Roman-numeral degree. makeChordLabel combines both with a note list. Small helpers build note
 * lists from intervals and wrap the C-style buffer calls so results compare as std::string. Tests
 * cover truncation at a given size, zero or negative sizes, null buffers and allocation-free use,
 * and the last test feeds buildChord's output into makeChordLabel.
 */
#include "ChordNaming.h"

#include "AllocationCounter.h"
#include "ChordBuilder.h"
#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using marivel::buildChord;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::chordSymbol;
using marivel::degreeLabel;
using marivel::LearnedShape;
using marivel::makeChordLabel;
using marivel::numScales;
using marivel::PadSet;
using marivel::Voicing;

namespace
{
using Notes = std::vector<int>;

// size is passed separately from the real 64-byte buffer so tests can force truncation without
// risking an overrun.
std::string symbolOf (int rootPc, const Notes& notes, bool useFlats = false, int size = 64)
{
    char buffer[64];
    // Pre-filling with 'x' means any byte chordSymbol fails to write shows up in the returned
    // string, so an expected result proves the call wrote its own terminator within size.
    std::memset (buffer, 'x', sizeof (buffer));
    chordSymbol (rootPc, notes.data(), static_cast<int> (notes.size()), useFlats, buffer, size);
    return buffer;
}

// Folds intervals into a 12-bit pitch-class mask by reducing each modulo 12; for example {0, 3, 7,
// 14} sets bits 0, 3, 7 and 2.
uint16_t intervalSetOf (const Notes& intervals)
{
    uint16_t set = 0;
    for (const int i : intervals)
        set = static_cast<uint16_t> (set | (1u << (i % 12)));
    return set;
}

std::string degreeOf (int scale, int keyRoot, int chordRootPc, const Notes& intervals, int size = 64)
{
    char buffer[64];
    std::memset (buffer, 'x', sizeof (buffer));
    degreeLabel (scale, keyRoot, chordRootPc, intervalSetOf (intervals), buffer, size);
    return buffer;
}

// Places intervals above the given root in the octave starting at MIDI 48; root 10 with {0, 4, 7}
// gives 58, 62, 65.
Notes onRoot (int root, const Notes& intervals)
{
    Notes notes;
    for (const int i : intervals)
        notes.push_back (48 + root + i);
    return notes;
}

//==============================================================================
struct SymbolCase
{
    Notes intervals;
    const char* expected;
};

TEST (ChordSymbol, NamesChordsOnC)
{
    const std::vector<SymbolCase> cases = {
        { { 0, 4, 7 }, "C" },
        { { 0, 3, 7 }, "Cm" },
        { { 0, 4, 7, 10 }, "C7" },
        { { 0, 4, 7, 11 }, "Cmaj7" },
        { { 0, 3, 7, 11 }, "CmMaj7" },
        { { 0, 3, 7, 10, 14 }, "Cm9" },
        { { 0, 4, 7, 10, 14, 17 }, "C11" },
        { { 0, 4, 7, 10, 14, 21 }, "C13" },
        { { 0, 3, 6 }, "Cdim" },
        { { 0, 3, 6, 9 }, "Cdim7" },
        { { 0, 3, 6, 10 }, "Cm7b5" },
        { { 0, 4, 8 }, "Caug" },
        { { 0, 4, 8, 10 }, "C7#5" },
        { { 0, 4, 7, 9 }, "C6" },
        { { 0, 4, 7, 9, 14 }, "C6/9" },
        { { 0, 2, 7 }, "Csus2" },
        { { 0, 5, 7, 10 }, "C7sus4" },
        { { 0, 5, 7, 10, 14 }, "C9sus4" },
        { { 0, 4, 7, 14 }, "Cadd9" },
        { { 0, 3, 7, 14 }, "Cm(add9)" },
        { { 0, 2, 5, 7 }, "Csus4(add9)" },
        { { 0, 7, 12 }, "C5" },
        { { 0, 4, 7, 8 }, "C(b6)" },
        { { 0, 4, 7, 8, 10 }, "C7(b13)" },
        { { 0, 4, 6, 7, 11 }, "Cmaj7(#11)" },
        { { 0, 3, 4, 7, 10 }, "C7(#9)" },
        { { 0, 4, 7, 10, 13 }, "C7(b9)" },
        { { 0, 5, 10, 15 }, "Cm11" },      // the fixed shape "Quartes"
        { { 0, 2, 4, 5 }, "Cadd9,add11" }, // a cluster: additions without brackets
        { { 0, 4, 7, 11, 14 }, "Cmaj9" },
        { { 0, 3, 7, 11, 14 }, "CmMaj9" },
        { { 0, 4, 8, 11 }, "Cmaj7#5" },
        { { 0, 3, 7, 9 }, "Cm6" },
        { { 0, 3, 7, 9, 14 }, "Cm6/9" },
        { { 0, 3, 5, 7 }, "Cm(add11)" },
        { { 0, 4, 7, 9, 10 }, "C13" },
        { { 0, 1, 3, 4, 6, 7, 8, 10 }, "C7(b9,#9,#11,b13)" },
        { { 0 }, "C" },
        { { 0, 7, 14 }, "Csus2" },
    };

    // SCOPED_TRACE tags any failure with the expected symbol, because all cases run in one loop.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (symbolOf (0, onRoot (0, c.intervals)), c.expected);
    }
}

TEST (ChordSymbol, ReadsPitchClassesInAnyOrderAndOctave)
{
    // Order and octave are ignored, and negative notes reduce to the same pitch classes: -12, -8,
    // -5 still read as C, E, G.
    EXPECT_EQ (symbolOf (0, { 79, 52, 36 }), "C");
    EXPECT_EQ (symbolOf (0, { 70, 48, 76, 55 }), "C7");
    EXPECT_EQ (symbolOf (0, { -12, -8, -5 }), "C");
}

TEST (ChordSymbol, RootAlwaysCountsAsPresent)
{
    // E, G and Bb without any C still name C7, and an empty list names the bare root.
    EXPECT_EQ (symbolOf (0, { 64, 67, 70 }), "C7");
    EXPECT_EQ (symbolOf (0, {}), "C");
}

TEST (ChordSymbol, SpellsTheRootWithFlatsOrSharps)
{
    EXPECT_EQ (symbolOf (10, onRoot (10, { 0, 4, 7 }), true), "Bb");
    EXPECT_EQ (symbolOf (10, onRoot (10, { 0, 3, 7, 10 }), true), "Bbm7");
    EXPECT_EQ (symbolOf (10, onRoot (10, { 0, 4, 7, 11, 14 }), true), "Bbmaj9");
    EXPECT_EQ (symbolOf (10, onRoot (10, { 0, 4, 7 }), false), "A#");
    EXPECT_EQ (symbolOf (10, onRoot (10, { 0, 3, 7, 10 }), false), "A#m7");
    // Roots outside 0 to 11 are wrapped first: 22 and -2 both land on 10 and spell Bb.
    EXPECT_EQ (symbolOf (22, onRoot (10, { 0, 3, 7, 10 }), true), "Bbm7");
    EXPECT_EQ (symbolOf (-2, onRoot (10, { 0, 3, 7, 10 }), true), "Bbm7");
}

TEST (ChordSymbol, RespectsTheBufferSize)
{
    const Notes minorSeventh = onRoot (0, { 0, 3, 7, 10 });
    // A size of 4 fits "Cm7" plus its terminator, 3 cuts to "Cm", and 1 leaves room only for the
    // terminator.
    EXPECT_EQ (symbolOf (0, minorSeventh, false, 4), "Cm7");
    EXPECT_EQ (symbolOf (0, minorSeventh, false, 3), "Cm");
    EXPECT_EQ (symbolOf (0, minorSeventh, false, 1), "");

    // A size of zero or below must leave the buffer unwritten, and a null buffer must be ignored.
    char untouched[4] = { 'a', 'b', 'c', 0 };
    chordSymbol (0, minorSeventh.data(), 4, false, untouched, 0);
    EXPECT_STREQ (untouched, "abc");
    chordSymbol (0, minorSeventh.data(), 4, false, untouched, -5);
    EXPECT_STREQ (untouched, "abc");
    chordSymbol (0, minorSeventh.data(), 4, false, nullptr, 16); // must not crash
}

//==============================================================================
struct DegreeCase
{
    const char* name;
    // Index into the scale tables, with cases using 0, 5, 10, 11 and 16.
    int scale;
    int keyRoot;
    // Absolute pitch class of the chord root, which may lie outside 0 to 11 and is wrapped by
    // degreeLabel.
    int chordRootPc;
    Notes intervals;
    const char* expected;
};

TEST (DegreeLabel, NamesDegreesInTheKey)
{
    // Upper case marks a major third and lower case a minor one, with the degree sign for
    // diminished and + for augmented. A b prefix marks a root off the key's scale steps. A chord
    // with no third, such as sus4, is written in upper case.
    const std::vector<DegreeCase> cases = {
        { "C major: C E G", 0, 0, 0, { 0, 4, 7 }, "I" },
        { "C major: D F A", 0, 0, 2, { 0, 3, 7 }, "ii" },
        { "C major: B D F", 0, 0, 11, { 0, 3, 6 }, "vii\xc2\xb0" },
        { "C major: G B D F", 0, 0, 7, { 0, 4, 7, 10 }, "V" },
        { "C major: Bb D F", 0, 0, 10, { 0, 4, 7 }, "bVII" },
        { "C major: F# A# C#", 0, 0, 6, { 0, 4, 7 }, "bV" },
        { "C major: C augmented", 0, 0, 0, { 0, 4, 8 }, "I+" },
        { "C major: D sus4 has no third", 0, 0, 2, { 0, 5, 7 }, "II" },
        { "C major: chord root wraps", 0, 0, 14, { 0, 3, 7 }, "ii" },
        { "C# major: D# minor", 0, 1, 3, { 0, 3, 7 }, "ii" },
        { "A harmonic minor: C E G#", 5, 9, 0, { 0, 4, 8 }, "III+" },
        { "A harmonic minor: E G# B", 5, 9, 4, { 0, 4, 7 }, "V" },
        { "C minor pentatonic: C minor", 10, 0, 0, { 0, 3, 7 }, "i" },
        { "C minor pentatonic: Eb major", 10, 0, 3, { 0, 4, 7 }, "bIII" },
        { "C minor pentatonic: Eb minor", 10, 0, 3, { 0, 3, 7 }, "biii" },
        { "C minor pentatonic: tritone", 10, 0, 6, { 0, 4, 7 }, "bV" },
        { "C minor pentatonic: G minor", 10, 0, 7, { 0, 3, 7 }, "v" },
        { "C major pentatonic: B diminished", 11, 0, 11, { 0, 3, 6 }, "vii\xc2\xb0" },
        { "Chromatique: C#", 16, 0, 1, { 0, 4, 7 }, "bII" },
        { "Chromatique: D minor", 16, 0, 2, { 0, 3, 7 }, "ii" },
        { "E minor pentatonic: G major", 10, 4, 7, { 0, 4, 7 }, "bIII" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (degreeOf (c.scale, c.keyRoot, c.chordRootPc, c.intervals), c.expected);
    }
}

TEST (DegreeLabel, NeverCutsTheDegreeSignInHalf)
{
    const Notes diminished { 0, 3, 6 };
    // The degree sign is two bytes, so size 6 fits "vii" plus sign plus terminator. Sizes 5 and 4
    // drop the whole sign rather than one byte of it, and size 3 cuts the numeral itself to "vi".
    EXPECT_EQ (degreeOf (0, 0, 11, diminished, 6), "vii\xc2\xb0");
    EXPECT_EQ (degreeOf (0, 0, 11, diminished, 5), "vii");
    EXPECT_EQ (degreeOf (0, 0, 11, diminished, 4), "vii");
    EXPECT_EQ (degreeOf (0, 0, 11, diminished, 3), "vi");
    EXPECT_EQ (degreeOf (0, 0, 11, diminished, 1), "");
    EXPECT_EQ (degreeOf (0, 0, 10, { 0, 4, 7 }, 3), "bV");

    char untouched[4] = { 'a', 'b', 'c', 0 };
    degreeLabel (0, 0, 11, intervalSetOf (diminished), untouched, 0);
    EXPECT_STREQ (untouched, "abc");
    degreeLabel (0, 0, 11, intervalSetOf (diminished), untouched, -1);
    EXPECT_STREQ (untouched, "abc");
    degreeLabel (0, 0, 11, intervalSetOf (diminished), nullptr, 8); // must not crash
}

TEST (ChordNaming, BufferFunctionsAllocateNothing)
{
    const int notes[] = { 48, 60, 63, 66, 70, 74 };
    char buffer[64];
    long allocations = 0;
    {
        // The scope counts allocations made during its lifetime, and the count is read before it
        // is destroyed.
        AllocationScope scope;
        for (int root = 0; root < 12; ++root)
        {
            // useFlats alternates with the root so both spelling paths run.
            chordSymbol (root, notes, 6, root % 2 == 0, buffer, sizeof (buffer));
            // root % numScales keeps the scale index within the table.
            degreeLabel (root % numScales, root, 11 - root, 0x0a49, buffer, sizeof (buffer));
        }
        allocations = scope.count();
    }
    EXPECT_EQ (allocations, 0);
}

//==============================================================================
struct LabelCase
{
    const char* name;
    Notes notes;
    // MIDI note to flag with '*' in the note text, or -1 to flag none.
    int marked;
    // Pitch class the symbol is named from, which may differ from degreeRoot when the chord is
    // transposed.
    int symbolRoot;
    int degreeRoot;
    int scale;
    int keyRoot;
    // When true, the degree text gets the " (emprunt)" suffix.
    bool borrowed;
    const char* symbol;
    const char* degree;
    const char* noteText;
};

TEST (MakeChordLabel, CombinesSymbolDegreeAndNotes)
{
    // Note names follow octave = note / 12 - 2, so 48 is C2, 60 is C3 and 0 is C-2. Entries are
    // joined by three spaces, and the marked note gets a trailing '*'. Flat spelling follows the
    // key: F major (keyRoot 5) and the minor scale on D give Bb rather than A#.
    const std::vector<LabelCase> cases = {
        { "bass marked", { 48, 60, 64, 67 }, 48, 0, 0, 0, 0, false, "C", "I", "C2*   C3   E3   G3" },
        { "no bass, nothing marked", { 48, 60, 64, 67 }, -1, 0, 0, 0, 0, false, "C", "I", "C2   C3   E3   G3" },
        { "borrowed from the parallel minor",
          { 62, 65, 68, 72 },
          -1,
          2,
          2,
          0,
          0,
          true,
          "Dm7b5",
          "ii\xc2\xb0 (emprunt)",
          "D3   F3   G#3   C4" },
        { "flat key", { 58, 62, 65 }, -1, 10, 10, 0, 5, false, "Bb", "IV", "Bb2   D3   F3" },
        { "minor key spelled as its relative major",
          { 58, 62, 65 },
          -1,
          10,
          10,
          1,
          2,
          false,
          "Bb",
          "VI",
          "Bb2   D3   F3" },
        { "transposed: symbol from the sounding root, degree from the played one",
          { 69, 73, 76 },
          -1,
          9,
          7,
          0,
          0,
          false,
          "A",
          "V",
          "A3   C#4   E4" },
        { "lowest octaves", { 0, 11 }, 0, 0, 0, 0, 0, false, "Cmaj7", "I", "C-2*   B-2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto label = makeChordLabel (c.notes.data(), static_cast<int> (c.notes.size()), c.marked, c.symbolRoot,
                                           c.degreeRoot, c.scale, c.keyRoot, c.borrowed);
        EXPECT_TRUE (label.valid);
        EXPECT_EQ (label.symbol, c.symbol);
        EXPECT_EQ (label.degree, c.degree);
        EXPECT_EQ (label.notes, c.noteText);
    }
}

TEST (MakeChordLabel, NoNotesGiveAnEmptyInvalidLabel)
{
    const int notes[] = { 60, 64, 67 };
    // A zero count, a negative count and a null note pointer must each yield an invalid label with
    // all three strings empty.
    for (const auto& label :
         { makeChordLabel (notes, 0, -1, 0, 0, 0, 0, false), makeChordLabel (notes, -3, -1, 0, 0, 0, 0, true),
           makeChordLabel (nullptr, 3, -1, 0, 0, 0, 0, false) })
    {
        EXPECT_FALSE (label.valid);
        EXPECT_TRUE (label.symbol.empty());
        EXPECT_TRUE (label.degree.empty());
        EXPECT_TRUE (label.notes.empty());
    }
}

TEST (MakeChordLabel, NamesABorrowedChordAsBuilt)
{
    // C major, black key D#3 with the parallel-mode rule and chord type 7: D F Ab C from C minor.
    ChordSettings settings;
    settings.mode = 1;
    settings.root = 0;
    settings.scale = 0;
    settings.blackKeys = 3;
    settings.chordType = 5;
    settings.inversion = 0;
    settings.maxVoices = 8;
    settings.lowNote = 0;
    settings.highNote = 127;
    settings.bass = 1;
    ChordResult chord;
    // buildChord runs with black key 63 (D#3) and must succeed before its fields are read.
    ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 63, Voicing {}, chord));

    // The bass note goes first and is also passed as the marked note, so the note text starts with
    // "D2*" ahead of the chord's own notes.
    Notes notes { chord.bassNote };
    notes.insert (notes.end(), chord.notes, chord.notes + chord.count);
    // The symbol comes from the sounding root and the degree from the played root, the same split
    // as the transposed case above.
    const auto label =
        makeChordLabel (notes.data(), static_cast<int> (notes.size()), chord.bassNote, chord.soundingRootPc,
                        chord.rootPc, settings.scale, settings.root, chord.borrowed != 0);
    EXPECT_EQ (label.symbol, "Dm7b5");
    EXPECT_EQ (label.degree, "ii\xc2\xb0 (emprunt)");
    EXPECT_EQ (label.notes, "D2*   D3   F3   G#3   C4");
}
} // namespace
