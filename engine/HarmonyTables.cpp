/*
 * Defines the constant scale, chord-type, fixed-shape and label tables, and the lookups and pitch
 * helpers that read them. Every getter passes its index through clampIndex, so an out-of-range
 * choice reads the first or last row. degreeToSemitone, scaleMask, degreeOfNote and
 * scaleHasInterval read only a scale's first noteCount semitones. isMinorScale, isHeptatonic and
 * prefersFlats are built on those helpers.
 */
#include "HarmonyTables.h"

namespace marivel
{

namespace
{
// Turns a NoteRole into the int8_t that the roles arrays hold, so table rows can name their roles.
constexpr int8_t R (NoteRole r)
{
    return static_cast<int8_t> (r);
}
using NR = NoteRole;
} // namespace

// Each row gives a name, a description, noteCount and the ascending semitones above the root,
// starting at 0. Slots past noteCount are zero-filled, and the helpers here never read them.
constexpr ScaleInfo scaleTable[numScales] = {
    { "Majeur", "lumineux", 7, { 0, 2, 4, 5, 7, 9, 11 } },
    { "Mineur naturel", "sombre, la base techno", 7, { 0, 2, 3, 5, 7, 8, 10 } },
    { "Dorien", "deep, m\xc3\xa9lancolique et chaud", 7, { 0, 2, 3, 5, 7, 9, 10 } },
    { "Phrygien", "hypnotique, oriental", 7, { 0, 1, 3, 5, 7, 8, 10 } },
    { "Phrygien dominant", "mental, tension", 7, { 0, 1, 4, 5, 7, 8, 10 } },
    { "Mineur harmonique", "dramatique", 7, { 0, 2, 3, 5, 7, 8, 11 } },
    { "Mineur m\xc3\xa9lodique", "jazzy", 7, { 0, 2, 3, 5, 7, 9, 11 } },
    { "Lydien", "a\xc3\xa9rien", 7, { 0, 2, 4, 6, 7, 9, 11 } },
    { "Mixolydien", "funky, jackin'", 7, { 0, 2, 4, 5, 7, 9, 10 } },
    { "Locrien", "instable", 7, { 0, 1, 3, 5, 6, 8, 10 } },
    { "Pentatonique mineure", "aucune fausse note", 5, { 0, 3, 5, 7, 10 } },
    { "Pentatonique majeure", "aucune fausse note", 5, { 0, 2, 4, 7, 9 } },
    { "Blues", "gras, bluesy", 6, { 0, 3, 5, 6, 7, 10 } },
    { "Mineure hongroise", "dark", 7, { 0, 2, 3, 6, 7, 8, 11 } },
    { "Double harmonique", "exotique", 7, { 0, 1, 4, 5, 7, 8, 11 } },
    { "Hirajoshi", "hypnotique", 5, { 0, 2, 3, 7, 8 } },
    { "Chromatique", "libre, toutes les notes", 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
};

// Each row gives a tone count, its scaleSteps, and one role for each tone after the first, so a
// row of n tones lists n-1 roles. The final row has count 0 and no steps.
constexpr ChordTypeInfo chordTypeTable[numChordTypes] = {
    { 3, { 0, 4, 7 }, { R (NR::Fifth), R (NR::Octave) } },
    { 3, { 0, 2, 4 }, { R (NR::Third), R (NR::Fifth) } },
    { 3, { 0, 1, 4 }, { R (NR::Suspended), R (NR::Fifth) } },
    { 3, { 0, 3, 4 }, { R (NR::Suspended), R (NR::Fifth) } },
    { 4, { 0, 2, 4, 5 }, { R (NR::Third), R (NR::Fifth), R (NR::Sixth) } },
    { 4, { 0, 2, 4, 6 }, { R (NR::Third), R (NR::Fifth), R (NR::Seventh) } },
    { 5, { 0, 2, 4, 6, 8 }, { R (NR::Third), R (NR::Fifth), R (NR::Seventh), R (NR::Ninth) } },
    { 4, { 0, 2, 4, 8 }, { R (NR::Third), R (NR::Fifth), R (NR::Ninth) } },
    { 6, { 0, 2, 4, 6, 8, 10 }, { R (NR::Third), R (NR::Fifth), R (NR::Seventh), R (NR::Ninth), R (NR::Eleventh) } },
    { 7,
      { 0, 2, 4, 6, 8, 10, 12 },
      { R (NR::Third), R (NR::Fifth), R (NR::Seventh), R (NR::Ninth), R (NR::Eleventh), R (NR::Thirteenth) } },
    { 4, { 0, 3, 6, 9 }, { R (NR::Stacked), R (NR::Stacked), R (NR::Stacked) } },
    { 0, {}, {} },
};

// Semitones above the root. The widest row reaches 21, which still fits in int8_t. The table has
// one row fewer than fixedShapeNames, because the final choice has no row.
constexpr FixedShapeInfo fixedShapeTable[numFixedShapes] = {
    { 3, { 0, 4, 7 } },             // Majeur
    { 3, { 0, 3, 7 } },             // Mineur
    { 4, { 0, 4, 7, 10 } },         // 7
    { 4, { 0, 3, 7, 10 } },         // m7
    { 4, { 0, 4, 7, 11 } },         // maj7
    { 5, { 0, 3, 7, 10, 14 } },     // m9
    { 5, { 0, 4, 7, 10, 14 } },     // 9
    { 5, { 0, 4, 7, 11, 14 } },     // maj9
    { 6, { 0, 3, 7, 10, 14, 17 } }, // m11
    { 3, { 0, 2, 7 } },             // sus2
    { 3, { 0, 5, 7 } },             // sus4
    { 4, { 0, 4, 7, 14 } },         // add9
    { 4, { 0, 3, 7, 14 } },         // m(add9)
    { 4, { 0, 4, 7, 9 } },          // 6
    { 4, { 0, 3, 7, 9 } },          // m6
    { 3, { 0, 7, 12 } },            // Quinte
    { 3, { 0, 3, 6 } },             // dim
    { 3, { 0, 4, 8 } },             // aug
    { 4, { 0, 3, 6, 10 } },         // m7b5
    { 4, { 0, 5, 7, 10 } },         // 7sus4
    { 6, { 0, 4, 7, 10, 14, 21 } }, // 13
    { 4, { 0, 5, 10, 15 } },        // Quartes
};

constexpr const char* chordTypeNames[numChordTypes] = { "Quinte", "Triade", "Sus2", "Sus4", "6",       "7",
                                                        "9",      "add9",   "11",   "13",   "Quartes", "Cluster" };

// Passing the final choice to getFixedShape clamps numFixedShapes down to numFixedShapes - 1,
// which returns the last shape row.
constexpr const char* fixedShapeNames[numFixedShapeChoices] = { "Majeur",  "Mineur", "7",   "m7",      "maj7",  "m9",
                                                                "9",       "maj9",   "m11", "sus2",    "sus4",  "add9",
                                                                "m(add9)", "6",      "m6",  "Quinte",  "dim",   "aug",
                                                                "m7b5",    "7sus4",  "13",  "Quartes", "Appris" };

constexpr const char* spreadNames[numSpreads] = { "Serr\xc3\xa9", "Ouvert", "Drop 2", "Drop 3", "Large" };

// Each table and label list has an entry for every value of its choice.
static_assert (scaleTable[numScales - 1].name != nullptr);
// Aggregate initialisation zero-fills missing trailing elements. A short initialiser would
// therefore leave a null pointer or a count of 0 in the last slot, and these checks would fail to
// compile.
static_assert (fixedShapeTable[numFixedShapes - 1].count > 0);
static_assert (chordTypeNames[numChordTypes - 1] != nullptr);
static_assert (fixedShapeNames[numFixedShapeChoices - 1] != nullptr);
static_assert (spreadNames[numSpreads - 1] != nullptr);

// Gives each pitch class a white-key index from 0 to 6. A black key shares the index of the white
// key below it, for example C# gives 0 and F# gives 3.
const int8_t whiteKeyDegree[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
const bool isBlackKey[12] = { false, true, false, true, false, false, true, false, true, false, true, false };

// Indexed by pitch class 0..11; flatNoteNames differs only on the five black keys.
const char* const sharpNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const flatNoteNames[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

int clampIndex (int index, int size)
{
    // For a size of 17, an index of -3 gives 0 and 20 gives 16.
    return index < 0 ? 0 : (index >= size ? size - 1 : index);
}

const ScaleInfo& getScale (int scale)
{
    return scaleTable[clampIndex (scale, numScales)];
}
const ChordTypeInfo& getChordType (int chordType)
{
    return chordTypeTable[clampIndex (chordType, numChordTypes)];
}
const FixedShapeInfo& getFixedShape (int fixedShape)
{
    return fixedShapeTable[clampIndex (fixedShape, numFixedShapes)];
}

int degreeToSemitone (int scale, int degree)
{
    const auto& s = getScale (scale);
    const int n = s.noteCount;
    const int k = floorDiv (degree, n);
    // The octave k comes from floorDiv, which rounds down. For the first scale (7 notes) and
    // degree 9, k is 1, giving semitones[2] + 12 = 16. Degree -1 gives k = -1, so semitones[6] -
    // 12 = -1.
    return s.semitones[degree - k * n] + 12 * k;
}

bool inScale (uint16_t mask, int note)
{
    // pitchClass maps negative notes into 0..11, for example -1 becomes 11, before the bit test.
    return ((static_cast<unsigned> (mask) >> pitchClass (note)) & 1u) != 0;
}

uint16_t scaleMask (int scale, int root)
{
    const auto& s = getScale (scale);
    uint16_t mask = 0;
    for (int i = 0; i < s.noteCount; ++i)
        mask = static_cast<uint16_t> (mask | (1u << pitchClass (root + s.semitones[i])));
    return mask;
}

int degreeOfNote (int scale, int root, int note)
{
    const auto& s = getScale (scale);
    // Measures the note from the root as a pitch class, then returns the first index holding that
    // semitone, or -1. With scale 1, root 9 and note 60, the value is pitchClass(51) = 3, so the
    // result is 2.
    const int pc = pitchClass (note - root);
    for (int i = 0; i < s.noteCount; ++i)
        if (s.semitones[i] == pc)
            return i;
    return -1;
}

// Compares against the raw table values, so only 0..11 can match; 15 never does.
bool scaleHasInterval (int scale, int semitone)
{
    const auto& s = getScale (scale);
    for (int i = 0; i < s.noteCount; ++i)
        if (s.semitones[i] == semitone)
            return true;
    return false;
}

bool isMinorScale (int scale)
{
    // Dorien and Blues count as minor; Phrygien dominant (4, no 3) and Chromatique (both) do not.
    return scaleHasInterval (scale, 3) && ! scaleHasInterval (scale, 4);
}

bool isHeptatonic (int scale)
{
    // False for the pentatonic (5), Blues (6), Hirajoshi (5) and Chromatique (12) rows.
    return getScale (scale).noteCount == 7;
}

bool prefersFlats (int scale, int root)
{
    // A minor scale is judged from three semitones above its root. Mineur naturel on root 2 tests
    // 5 and prefers flats, while Majeur on root 7 tests 7 and keeps sharps.
    const int k = pitchClass (root + (isMinorScale (scale) ? 3 : 0));
    return k == 1 || k == 3 || k == 5 || k == 6 || k == 8 || k == 10;
}

StyleScaleSet styleScales (int style)
{
    // Three scale choices per style, built once on the first call. The style is clamped, as with
    // the other lookups.
    static const StyleScaleSet table[numStyles] = {
        { { toInt (Scale::Dorian), toInt (Scale::Major), toInt (Scale::NaturalMinor) } },
        { { toInt (Scale::NaturalMinor), toInt (Scale::Dorian), toInt (Scale::Phrygian) } },
        { { toInt (Scale::NaturalMinor), toInt (Scale::Mixolydian), toInt (Scale::MinorPentatonic) } },
        { { toInt (Scale::PhrygianDominant), toInt (Scale::HungarianMinor), toInt (Scale::DoubleHarmonic) } },
    };
    return table[clampIndex (style, numStyles)];
}

const char* noteNameForPitchClass (int pc, bool useFlats)
{
    // The pitch class is reduced first, so 13 and -11 both name index 1.
    return useFlats ? flatNoteNames[pitchClass (pc)] : sharpNoteNames[pitchClass (pc)];
}

} // namespace marivel
