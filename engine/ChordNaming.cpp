/*
 * Turns a set of MIDI notes into chord text. Notes are first reduced to a 12-bit interval set
 * above a root. ChordFacts reads qualities from that set, and three writers fill separate bounded
 * buffers (main suffix, additions, alterations) that are then joined after the root name.
 * degreeLabel picks a roman numeral from the scale degree, or from a chromatic table when the root
 * is outside the scale. makeChordLabel runs both through one 64-byte buffer and copies the results
 * into strings.
 */
#include "ChordNaming.h"

#include "HarmonyTables.h"

#include <cstdio>
#include <cstring>

namespace marivel
{

namespace
{
// Appends pieces into a fixed buffer, keeping it zero-terminated. A piece that does not fit is cut at a
// UTF-8 character boundary, and nothing is appended after a cut, so the text never ends mid-sequence.
class BoundedText
{
public:
    BoundedText (char* buffer, int size) : data (buffer), capacity (buffer != nullptr && size > 0 ? size : 0)
    {
        if (capacity > 0)
            data[0] = 0;
    }

    void append (const char* piece)
    {
        if (capacity == 0 || cut || piece == nullptr)
            return;
        // The -1 keeps a byte for the terminator; with capacity 8 and length 5, two bytes of text
        // still fit.
        const size_t room = static_cast<size_t> (capacity - 1 - length);
        const size_t pieceLength = std::strlen (piece);
        size_t take = pieceLength;
        if (pieceLength > room)
        {
            // Once a piece is cut, every later append is skipped, so the text never holds a piece
            // after a partial one.
            cut = true;
            take = room;
            // This backs off until piece[take] starts a character. With one byte of room before a
            // two-byte sequence, piece[1] is a continuation byte, so take drops to 0 and none of
            // the sequence is copied.
            while (take > 0 && isContinuationByte (piece[take]))
                --take;
        }
        std::memcpy (data + length, piece, take);
        length += static_cast<int> (take);
        data[length] = 0;
    }

    // Appends a piece to a comma-separated list.
    void appendListItem (const char* piece)
    {
        if (length > 0)
            append (",");
        append (piece);
    }

    bool isEmpty() const { return length == 0; }
    const char* text() const { return capacity > 0 ? data : ""; }

private:
    static bool isContinuationByte (char c) { return (static_cast<unsigned char> (c) & 0xc0) == 0x80; }

    char* data;
    int capacity;
    int length = 0;
    bool cut = false;
};

uint16_t intervalSetOf (const int* notes, int noteCount, int rootPc)
{
    uint16_t set = 0;
    if (notes == nullptr)
        return set;
    const int root = pitchClass (rootPc);
    for (int i = 0; i < noteCount; ++i)
        set = static_cast<uint16_t> (set | (1u << pitchClass (pitchClass (notes[i]) - root)));
    return set;
}

// What the symbol reads from the interval set.
struct ChordFacts
{
    explicit ChordFacts (uint16_t intervals) : set (intervals)
    {
        minor = has (3) && ! has (4);
        // When both thirds are present, the minor third is read as a sharp nine over a major
        // chord.
        sharpNine = has (3) && has (4);
        hasThird = has (3) || has (4);
        dim = has (6) && ! has (7) && minor;
        aug = has (8) && ! has (7) && has (4);
        // Here interval 9 acts as the diminished seventh, so it requires the absence of both other
        // sevenths.
        dim7 = dim && has (9) && ! has (10) && ! has (11);
        maj7 = has (11) && ! has (10);
        seventh = maj7 || has (10) || dim7;
        addEleven = has (5) && hasThird;
        sharpEleven = has (6) && (has (7) || ! minor);
        thirteen = has (9) && seventh && ! dim7;
        six = has (9) && ! seventh;
        // The aug exclusion stops an augmented fifth from also being listed as a flat thirteen.
        flatThirteen = has (8) && (has (7) || minor) && ! aug;
    }

    bool has (int interval) const { return ((set >> interval) & 1u) != 0; }

    uint16_t set;
    bool minor, sharpNine, hasThird, dim, aug, dim7, maj7, seventh, addEleven, sharpEleven, thirteen, six, flatThirteen;
};

const char* extensionOf (const ChordFacts& f)
{
    // The highest extension present wins, so a chord with 9, 11 and 13 reads just "13".
    if (f.thirteen)
        return "13";
    if (f.addEleven && f.seventh)
        return "11";
    if (f.has (2) && f.seventh)
        return "9";
    if (f.seventh)
        return "7";
    return "";
}

void writeMainSuffix (const ChordFacts& f, BoundedText& main)
{
    if (f.dim7)
    {
        main.append ("dim7");
        return;
    }
    if (f.dim)
    {
        // A diminished triad with a minor seventh is named half-diminished instead of dim.
        main.append (f.has (10) ? "m7b5" : "dim");
        return;
    }
    if (f.minor)
        main.append ("m");
    if (f.aug && ! f.seventh)
        main.append ("aug");
    if (f.maj7)
        main.append (f.minor ? "Maj" : "maj");
    main.append (extensionOf (f));
    if (f.aug && f.seventh)
        main.append ("#5");
    if (f.six)
    {
        main.append ("6");
        if (f.has (2))
            main.append ("/9");
    }
    // Without any third, sus4 takes precedence over sus2 when both 2 and 5 are present.
    if (! f.hasThird)
    {
        if (f.has (5))
            main.append ("sus4");
        else if (f.has (2))
            main.append ("sus2");
    }
}

void writeAdditions (const ChordFacts& f, BoundedText& additions)
{
    // For seventh chords, 9 and 11 are already named by the extension.
    if (f.seventh)
        return;
    // With a third, the 9 is an addition unless "6/9" already named it. Without a third, the 2
    // becomes add9 only when sus4 took the name: {0,2,5,7} gives "Csus4(add9)".
    if (f.has (2) && (f.hasThird ? ! f.six : f.has (5)))
        additions.appendListItem ("add9");
    if (f.addEleven)
        additions.appendListItem ("add11");
}

void writeAlterations (const ChordFacts& f, BoundedText& alterations)
{
    if (f.has (1))
        alterations.appendListItem ("b9");
    if (f.sharpNine)
        alterations.appendListItem ("#9");
    if (f.sharpEleven)
        alterations.appendListItem ("#11");
    if (f.flatThirteen)
        alterations.appendListItem (f.seventh ? "b13" : "b6");
}

const char* const upperNumerals[7] = { "I", "II", "III", "IV", "V", "VI", "VII" };
const char* const lowerNumerals[7] = { "i", "ii", "iii", "iv", "v", "vi", "vii" };

// Degrees of roots outside a heptatonic scale, by interval above the key root.
const char* const chromaticPrefixes[12] = { "", "b", "", "b", "", "", "b", "", "b", "", "b", "" };
// Index into the numeral tables, paired with chromaticPrefixes: interval 3 gives "b" and index 2,
// i.e. "bIII".
const int8_t chromaticNumerals[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };

const char* const degreeSign = "\xc2\xb0"; // °
} // namespace

void chordSymbol (int rootPc, const int* notes, int noteCount, bool useFlats, char* out, int outSize)
{
    if (out == nullptr || outSize <= 0)
        return;

    // The root always counts as present, so a chord whose root was dropped is still named from it.
    const ChordFacts facts (static_cast<uint16_t> (intervalSetOf (notes, noteCount, rootPc) | 1u));
    BoundedText symbol (out, outSize);
    symbol.append (noteNameForPitchClass (rootPc, useFlats));

    // Only the root and fifth are present: a power chord such as "C5", with no further suffix.
    if (facts.set == ((1u << 0) | (1u << 7)))
    {
        symbol.append ("5");
        return;
    }

    // Each part is built in its own buffer, and the join into the 32-byte suffix truncates at a
    // character boundary if needed.
    char mainBuffer[32];
    char additionsBuffer[24];
    char alterationsBuffer[24];
    BoundedText main (mainBuffer, sizeof (mainBuffer));
    BoundedText additions (additionsBuffer, sizeof (additionsBuffer));
    BoundedText alterations (alterationsBuffer, sizeof (alterationsBuffer));
    writeMainSuffix (facts, main);
    writeAdditions (facts, additions);
    writeAlterations (facts, alterations);

    char suffixBuffer[32];
    BoundedText suffix (suffixBuffer, sizeof (suffixBuffer));
    suffix.append (main.text());
    if (! additions.isEmpty())
    {
        // Additions stand alone when nothing precedes them ("Cadd9"), else in brackets ("Cm(add9)").
        const bool bracketed = ! main.isEmpty();
        if (bracketed)
            suffix.append ("(");
        suffix.append (additions.text());
        if (bracketed)
            suffix.append (")");
    }
    if (! alterations.isEmpty())
    {
        // Alterations are always bracketed, even when no main suffix precedes them.
        suffix.append ("(");
        suffix.append (alterations.text());
        suffix.append (")");
    }
    symbol.append (suffix.text());
}

void degreeLabel (int scale, int keyRoot, int chordRootPc, uint16_t intervalSet, char* out, int outSize)
{
    if (out == nullptr || outSize <= 0)
        return;

    auto has = [intervalSet] (int interval) { return ((intervalSet >> interval) & 1) != 0; };
    const bool minorThird = has (3) && ! has (4);
    const char* const* numerals = minorThird ? lowerNumerals : upperNumerals;
    const char* mark = "";
    // ° marks a diminished triad (minor third, flat fifth) and + an augmented one; a chord without
    // a perfect fifth gets no mark otherwise.
    if (minorThird && has (6) && ! has (7))
        mark = degreeSign;
    else if (has (4) && has (8) && ! has (7))
        mark = "+";

    BoundedText label (out, outSize);
    const int chordRoot = pitchClass (chordRootPc);
    if (isHeptatonic (scale))
    {
        // A negative degree means the root is not in the scale, so the code falls through to the
        // chromatic naming below.
        const int degree = degreeOfNote (scale, keyRoot, chordRoot);
        if (degree >= 0)
        {
            label.append (numerals[degree]);
            label.append (mark);
            return;
        }
    }

    // This path also serves non-heptatonic scales, naming the root purely by its interval above
    // the key root.
    const int interval = pitchClass (chordRoot - pitchClass (keyRoot));
    label.append (chromaticPrefixes[interval]);
    label.append (numerals[chromaticNumerals[interval]]);
    label.append (mark);
}

ChordLabel makeChordLabel (const int* notes, int noteCount, int markedNote, int symbolRootPc, int degreeRootPc,
                           int scale, int keyRoot, bool borrowed)
{
    ChordLabel label;
    if (notes == nullptr || noteCount <= 0)
        return label;

    const bool useFlats = prefersFlats (scale, keyRoot);
    char buffer[64];

    chordSymbol (symbolRootPc, notes, noteCount, useFlats, buffer, sizeof (buffer));
    label.symbol = buffer;

    // The quality comes from the intervals above the symbol root, while the numeral is placed at
    // degreeRootPc. Unlike chordSymbol, no root bit is forced into the set.
    degreeLabel (scale, keyRoot, degreeRootPc, intervalSetOf (notes, noteCount, symbolRootPc), buffer, sizeof (buffer));
    label.degree = buffer;
    if (borrowed)
        label.degree += " (emprunt)";

    for (int i = 0; i < noteCount; ++i)
    {
        const int note = notes[i];
        char name[16];
        // The octave number is floorDiv(note, 12) - 2, so note 60 prints as "C3" and notes 0..11
        // print with octave -2.
        std::snprintf (name, sizeof (name), "%s%d", noteNameForPitchClass (note, useFlats), floorDiv (note, 12) - 2);
        if (i > 0)
            label.notes += "   ";
        label.notes += name;
        // Every entry equal to markedNote gets the star, so a duplicated bass note is starred
        // twice.
        if (note == markedNote)
            label.notes += "*";
    }

    label.valid = true;
    return label;
}

} // namespace marivel
