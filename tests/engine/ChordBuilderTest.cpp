/*
 * Pins the chord builder's behaviour with hand-worked cases, one stage at a time. chordFromDegree
 * and chordFromShape turn a scale degree or a list of semitones into tones with roles,
 * reduceVoices trims them to a voice count, and voiceChord places them as MIDI notes. buildChord
 * runs that chain for each of the four modes and adds a bass. Most tests are tables run against
 * plainSettings, where a Setup function edits only the fields a case needs. The last tests cover
 * Auto inversion against previous chords, the absence of heap allocation in buildChord, and
 * general properties over every mode, scale, chord type and note.
 */
#include "AllocationCounter.h"
#include "ChordBuilder.h"
#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using marivel::buildChord;
using marivel::chordFromDegree;
using marivel::chordFromShape;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::ChordShape;
using marivel::getScale;
using marivel::LearnedShape;
using marivel::meanPitch;
using marivel::NoteRole;
using marivel::numChordTypes;
using marivel::numScales;
using marivel::PadSet;
using marivel::PadSlot;
using marivel::reduceVoices;
using marivel::voiceChord;
using marivel::Voicing;

namespace
{
using Notes = std::vector<int>;
using Roles = std::vector<NoteRole>;
using NR = NoteRole;

// Settings that leave the chord as built: full range, all voices, root position, close, no bass.
ChordSettings plainSettings()
{
    ChordSettings s;
    s.mode = 0;
    s.root = 0;
    s.scale = 0;
    s.outOfScale = 0;
    s.chordType = 1;
    s.blackKeys = 0;
    s.fixedShape = 0;
    s.padBase = 36;
    s.inversion = 0;
    s.spread = 0;
    s.maxVoices = 8;
    s.lowNote = 0;
    s.highNote = 127;
    s.bass = 0;
    s.transposition = 0;
    return s;
}

Notes tonesOf (const ChordShape& shape)
{
    return Notes (shape.semitones, shape.semitones + shape.count);
}

Roles rolesOf (const ChordShape& shape)
{
    Roles roles;
    for (int i = 0; i < shape.count; ++i)
        roles.push_back (static_cast<NoteRole> (shape.roles[i]));
    return roles;
}

Notes notesOf (const Voicing& v)
{
    return Notes (v.notes, v.notes + v.count);
}

Notes notesOf (const ChordResult& r)
{
    return Notes (r.notes, r.notes + r.count);
}

ChordShape shapeOf (const Notes& tones, bool keepOrder = false)
{
    // keepOrder defaults to false, the flag most cases expect.
    return chordFromShape (tones.data(), static_cast<int> (tones.size()), keepOrder);
}

Voicing voicingOf (const Notes& notes)
{
    Voicing v;
    for (size_t i = 0; i < notes.size(); ++i)
        v.notes[i] = notes[i];
    v.count = static_cast<int> (notes.size());
    return v;
}

LearnedShape learnedOf (const std::vector<int>& intervals, int count)
{
    LearnedShape learned;
    // At most eight intervals are copied, each narrowed to a byte. The count is stored as given,
    // so cases can pass counts above eight or below zero.
    for (size_t i = 0; i < intervals.size() && i < 8; ++i)
        learned.intervals[i] = static_cast<uint8_t> (intervals[i]);
    learned.count = count;
    return learned;
}

//==============================================================================
struct DegreeCase
{
    const char* name;
    int scale;
    int degree;
    int chordType;
    Notes tones;
    Roles roles;
    // The expected keep-order flag, which is true here only for the stacked types Quartes and
    // Cluster.
    bool keepOrder;
};

TEST (ChordFromDegree, BuildsEachScaleFamilyByItsRules)
{
    // Chord types used here are 0 Quinte, 1 triad, 2 Sus2, 3 Sus4, 5 seventh, 6 ninth, 9
    // thirteenth, 10 Quartes and 11 Cluster. Degrees wrap by the scale's size: in the major scale,
    // degree 8 reads 1 (D minor, {0,3,7}) and -1 reads 6 (B diminished, {0,3,6}). Types and scales
    // outside their tables read the nearest end.
    const std::vector<DegreeCase> cases = {
        { "A minor 7 on i", 1, 0, 5, { 0, 3, 7, 10 }, { NR::Root, NR::Third, NR::Fifth, NR::Seventh }, false },
        { "major 13 on I",
          0,
          0,
          9,
          { 0, 4, 7, 11, 14, 17, 21 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh, NR::Ninth, NR::Eleventh, NR::Thirteenth },
          false },
        { "major Quinte doubles the root", 0, 0, 0, { 0, 7, 12 }, { NR::Root, NR::Fifth, NR::Octave }, false },
        { "Locrian Quinte takes the flat fifth", 9, 0, 0, { 0, 6, 12 }, { NR::Root, NR::Fifth, NR::Octave }, false },
        { "major Sus2", 0, 0, 2, { 0, 2, 7 }, { NR::Root, NR::Suspended, NR::Fifth }, false },
        { "major Quartes stack every third degree",
          0,
          0,
          10,
          { 0, 5, 11, 16 },
          { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked },
          true },
        { "major Cluster on I", 0, 0, 11, { 0, 2, 4, 5 }, { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked }, true },
        { "degree past the scale wraps", 0, 8, 1, { 0, 3, 7 }, { NR::Root, NR::Third, NR::Fifth }, false },
        { "negative degree wraps", 0, -1, 1, { 0, 3, 6 }, { NR::Root, NR::Third, NR::Fifth }, false },
        { "chord type above 11 reads Cluster",
          0,
          0,
          40,
          { 0, 2, 4, 5 },
          { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked },
          true },
        { "chord type below 0 reads Quinte", 0, 0, -3, { 0, 7, 12 }, { NR::Root, NR::Fifth, NR::Octave }, false },
        { "scale above 16 reads Chromatique", 40, 0, 1, { 0, 3, 7 }, { NR::Root, NR::Third, NR::Fifth }, false },
        { "scale below 0 reads Majeur", -3, 0, 1, { 0, 4, 7 }, { NR::Root, NR::Third, NR::Fifth }, false },
        { "major pentatonic triad on ii suspends",
          11,
          1,
          1,
          { 0, 5, 7 },
          { NR::Root, NR::Suspended, NR::Fifth },
          false },
        { "Hirajoshi degree 2 has no fifth", 15, 2, 0, { 0, 12 }, { NR::Root, NR::Octave }, false },
        { "Chromatique triad prefers the minor third",
          16,
          0,
          1,
          { 0, 3, 7 },
          { NR::Root, NR::Third, NR::Fifth },
          false },
        { "minor pentatonic Quartes",
          10,
          0,
          10,
          { 0, 5, 10, 15 },
          { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked },
          true },
        { "minor pentatonic 9 drops a ninth repeating the third",
          10,
          0,
          6,
          { 0, 3, 7, 10 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh },
          false },
        { "Hirajoshi Quartes stop at the first missing fourth", 15, 0, 10, { 0 }, { NR::Root }, true },
        { "Blues 13 keeps the eleventh, drops repeats",
          12,
          0,
          9,
          { 0, 3, 7, 10, 17 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh, NR::Eleventh },
          false },
        { "Blues triad on the flat fifth", 12, 3, 1, { 0, 4, 6 }, { NR::Root, NR::Third, NR::Fifth }, false },
        { "minor pentatonic Sus4 with no suspension allowed", 10, 1, 3, { 0, 7 }, { NR::Root, NR::Fifth }, false },
        { "major pentatonic 7 takes the sixth as seventh",
          11,
          0,
          5,
          { 0, 4, 7, 9 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh },
          false },
        { "Chromatique Cluster", 16, 0, 11, { 0, 1, 2, 3 }, { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked }, true },
        { "major pentatonic Cluster on degree 4",
          11,
          4,
          11,
          { 0, 3, 5, 7 },
          { NR::Root, NR::Stacked, NR::Stacked, NR::Stacked },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = chordFromDegree (c.scale, c.degree, c.chordType);
        EXPECT_EQ (tonesOf (shape), c.tones);
        EXPECT_EQ (rolesOf (shape), c.roles);
        // keepOrder is checked too, because it decides which tones reduceVoices keeps.
        EXPECT_EQ (shape.keepOrder, c.keepOrder);
    }
}

TEST (ChordFromDegree, OnlyHirajoshiDegreeTwoLacksEveryFifth)
{
    for (int scale = 0; scale < numScales; ++scale)
    {
        for (int degree = 0; degree < getScale (scale).noteCount; ++degree)
        {
            // Chord type 0 is root, fifth and octave. A shape of only root and octave means the
            // scale has no usable fifth on that degree, which must happen only for scale 15,
            // degree 2.
            const auto shape = chordFromDegree (scale, degree, 0);
            const bool noFifth = tonesOf (shape) == Notes { 0, 12 };
            EXPECT_EQ (noFifth, scale == 15 && degree == 2) << "scale " << scale << " degree " << degree;
        }
    }
}

//==============================================================================
struct ShapeCase
{
    const char* name;
    // Semitones as passed in, which may be unsorted, repeated or out of range.
    Notes input;
    bool keepOrder;
    Notes tones;
    Roles roles;
};

TEST (ChordFromShape, GivesRolesByPitchClassAndSorts)
{
    // Roles depend on the other tones, not on the interval alone. 6 is the fifth in dim but the
    // eleventh in m7b5, 8 is the fifth in aug but the thirteenth beside a seventh, and 15 is a
    // ninth while 3 is a third. Tones are sorted even with keepOrder set and clamped to 0..127.
    // Only octave doublings survive deduplication, and at most eight tones are kept.
    const std::vector<ShapeCase> cases = {
        { "Mineur", { 0, 3, 7 }, false, { 0, 3, 7 }, { NR::Root, NR::Third, NR::Fifth } },
        { "13",
          { 0, 4, 7, 10, 14, 21 },
          false,
          { 0, 4, 7, 10, 14, 21 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh, NR::Ninth, NR::Thirteenth } },
        { "m11",
          { 0, 3, 7, 10, 14, 17 },
          false,
          { 0, 3, 7, 10, 14, 17 },
          { NR::Root, NR::Third, NR::Fifth, NR::Seventh, NR::Ninth, NR::Eleventh } },
        { "sus4", { 0, 5, 7 }, false, { 0, 5, 7 }, { NR::Root, NR::Suspended, NR::Fifth } },
        { "sus2", { 0, 2, 7 }, false, { 0, 2, 7 }, { NR::Root, NR::Suspended, NR::Fifth } },
        { "add9", { 0, 4, 7, 14 }, false, { 0, 4, 7, 14 }, { NR::Root, NR::Third, NR::Fifth, NR::Ninth } },
        { "6", { 0, 4, 7, 9 }, false, { 0, 4, 7, 9 }, { NR::Root, NR::Third, NR::Fifth, NR::Sixth } },
        { "dim", { 0, 3, 6 }, false, { 0, 3, 6 }, { NR::Root, NR::Third, NR::Fifth } },
        { "m7b5", { 0, 3, 6, 10 }, false, { 0, 3, 6, 10 }, { NR::Root, NR::Third, NR::Eleventh, NR::Seventh } },
        { "aug", { 0, 4, 8 }, false, { 0, 4, 8 }, { NR::Root, NR::Third, NR::Fifth } },
        { "aug with seventh",
          { 0, 4, 8, 10 },
          false,
          { 0, 4, 8, 10 },
          { NR::Root, NR::Third, NR::Thirteenth, NR::Seventh } },
        { "Quinte", { 0, 7, 12 }, false, { 0, 7, 12 }, { NR::Root, NR::Fifth, NR::Octave } },
        { "Quartes keeps its order flag",
          { 0, 5, 10, 15 },
          true,
          { 0, 5, 10, 15 },
          { NR::Root, NR::Suspended, NR::Seventh, NR::Ninth } },
        { "unsorted learned chord",
          { 7, 0, 16, 3 },
          true,
          { 0, 3, 7, 16 },
          { NR::Root, NR::Third, NR::Fifth, NR::Ninth } },
        { "octave doublings stay, other repeats go",
          { 0, 12, 24, 7, 19 },
          false,
          { 0, 7, 12, 24 },
          { NR::Root, NR::Fifth, NR::Octave, NR::Octave } },
        { "widest learned interval", { 0, 127 }, true, { 0, 127 }, { NR::Root, NR::Fifth } },
        { "out-of-range values are clamped", { -5, 200 }, false, { 0, 127 }, { NR::Root, NR::Fifth } },
        { "eight tones at most",
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 },
          false,
          { 0, 1, 2, 3, 4, 5, 6, 7 },
          { NR::Root, NR::Ninth, NR::Ninth, NR::Third, NR::Third, NR::Eleventh, NR::Fifth, NR::Fifth } },
        { "second without a third suspends", { 0, 2 }, false, { 0, 2 }, { NR::Root, NR::Suspended } },
        { "tritone without a third", { 0, 6 }, false, { 0, 6 }, { NR::Root, NR::Eleventh } },
        { "no root tone", { 4, 7 }, false, { 4, 7 }, { NR::Third, NR::Fifth } },
        { "a third above the octave is a ninth",
          { 0, 7, 15 },
          false,
          { 0, 7, 15 },
          { NR::Root, NR::Fifth, NR::Ninth } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = shapeOf (c.input, c.keepOrder);
        EXPECT_EQ (tonesOf (shape), c.tones);
        EXPECT_EQ (rolesOf (shape), c.roles);
        EXPECT_EQ (shape.keepOrder, c.keepOrder);
    }
}

TEST (ChordFromShape, EmptyInputGivesEmptyShape)
{
    // A null pointer, a zero count and a negative count all give an empty shape.
    EXPECT_EQ (chordFromShape (nullptr, 3, false).count, 0);
    const int one[] = { 0 };
    EXPECT_EQ (chordFromShape (one, 0, false).count, 0);
    EXPECT_EQ (chordFromShape (one, -2, false).count, 0);
}

//==============================================================================
struct ReductionCase
{
    const char* name;
    ChordShape shape;
    int maxVoices;
    // Whether a bass note will sound, which moves the root earlier in the drop order.
    bool bassOn;
    Notes kept;
};

TEST (ReduceVoices, DropsTonesByKeepScore)
{
    const auto thirteen = chordFromDegree (0, 0, 9); // 0 4 7 11 14 17 21
    const auto seventh = chordFromDegree (0, 0, 5);  // 0 4 7 11
    // Removing one voice at a time from the 13 chord shows the order without a bass: fifth (7),
    // eleventh (17), root (0), thirteenth (21), ninth (14), then seventh (11), leaving the third.
    // With a bass the root goes before the fifth. Keep-order shapes lose their highest tones, and
    // of two equal octaves the higher one goes.
    const std::vector<ReductionCase> cases = {
        { "13 at 8 voices", thirteen, 8, false, { 0, 4, 7, 11, 14, 17, 21 } },
        { "13 at 7 voices", thirteen, 7, false, { 0, 4, 7, 11, 14, 17, 21 } },
        { "13 at 6: the fifth goes", thirteen, 6, false, { 0, 4, 11, 14, 17, 21 } },
        { "13 at 5: then the eleventh", thirteen, 5, false, { 0, 4, 11, 14, 21 } },
        { "13 at 4: then the root", thirteen, 4, false, { 4, 11, 14, 21 } },
        { "13 at 3: the higher of ninth and thirteenth", thirteen, 3, false, { 4, 11, 14 } },
        { "13 at 2: then the ninth", thirteen, 2, false, { 4, 11 } },
        { "13 at 1: the third stays", thirteen, 1, false, { 4 } },
        { "maxVoices 0 reads 1", thirteen, 0, false, { 4 } },
        { "maxVoices above 8 reads 8", thirteen, 30, false, { 0, 4, 7, 11, 14, 17, 21 } },
        { "13 at 6 with bass: the root goes", thirteen, 6, true, { 4, 7, 11, 14, 17, 21 } },
        { "13 at 5 with bass: root then fifth", thirteen, 5, true, { 4, 11, 14, 17, 21 } },
        { "7 at 3, bass off: the fifth goes", seventh, 3, false, { 0, 4, 11 } },
        { "7 at 2, bass off: fifth then root", seventh, 2, false, { 4, 11 } },
        { "7 at 3 with bass: the root goes", seventh, 3, true, { 4, 7, 11 } },
        { "7 at 2 with bass: root then fifth", seventh, 2, true, { 4, 11 } },
        { "Cluster keeps the lowest tones", chordFromDegree (0, 0, 11), 2, false, { 0, 2 } },
        { "Quartes keeps the lowest tones", shapeOf ({ 0, 5, 10, 15 }, true), 3, true, { 0, 5, 10 } },
        { "equal octaves: the higher goes", shapeOf ({ 0, 7, 12, 24 }), 3, false, { 0, 7, 12 } },
        { "suspension outranks the root", shapeOf ({ 0, 5, 7 }), 2, false, { 0, 5 } },
        { "with bass the fifth outranks the root", shapeOf ({ 0, 5, 7 }), 2, true, { 5, 7 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // reduceVoices edits the shape in place, so each case works on a copy.
        auto shape = c.shape;
        reduceVoices (shape, c.maxVoices, c.bassOn);
        EXPECT_EQ (tonesOf (shape), c.kept);
    }
}

//==============================================================================
struct VoicingCase
{
    const char* name;
    Notes tones;
    // MIDI note of the chord root before inversion and transposition.
    int root;
    int inversion;
    // Semitones added on top of the transposition, the same argument the Auto search passes its
    // octave offsets through.
    int extraOffset;
    // 0 Serre, 1 Ouvert, 2 Drop 2, 3 Drop 3 and 4 Large, going by the case names.
    int spread;
    int lowNote;
    int highNote;
    int transposition;
    Notes expected;
};

TEST (VoiceChord, AppliesInversionSpreadTranspositionAndRange)
{
    const Notes triad { 0, 4, 7 };
    const Notes seventh { 0, 4, 7, 11 };
    const Notes fifth { 0, 7 };
    // Inversion k starts on tone k and raises the tones below it an octave, and spreads act on the
    // inverted notes. Ouvert raises every second note from the bottom, so 60 64 67 71 becomes 60
    // 67 76 83. Drop 2 lowers the second note from the top and Drop 3 the third, so in the seventh
    // chord 67 becomes 55 or 64 becomes 52. Large lowers the lowest note and then spreads like
    // Ouvert. A chord outside the range moves as a whole by octaves, a single note still past the
    // top folds alone, and a note that fits nowhere is dropped.
    const std::vector<VoicingCase> cases = {
        { "root position", triad, 60, 0, 0, 0, 0, 127, 0, { 60, 64, 67 } },
        { "first inversion", triad, 60, 1, 0, 0, 0, 127, 0, { 64, 67, 72 } },
        { "second inversion", triad, 60, 2, 0, 0, 0, 127, 0, { 67, 72, 76 } },
        { "inversion wraps by the note count", triad, 60, 3, 0, 0, 0, 127, 0, { 60, 64, 67 } },
        { "negative inversion wraps", triad, 60, -1, 0, 0, 0, 127, 0, { 67, 72, 76 } },
        { "inverting onto an octave merges the repeat", { 0, 12 }, 60, 1, 0, 0, 0, 127, 0, { 72 } },
        { "Ouvert triad", triad, 60, 0, 0, 1, 0, 127, 0, { 60, 67, 76 } },
        { "Ouvert seventh", seventh, 60, 0, 0, 1, 0, 127, 0, { 60, 67, 76, 83 } },
        { "Ouvert leaves two notes", fifth, 60, 0, 0, 1, 0, 127, 0, { 60, 67 } },
        { "Drop 2 triad", triad, 60, 0, 0, 2, 0, 127, 0, { 52, 60, 67 } },
        { "Drop 2 seventh", seventh, 60, 0, 0, 2, 0, 127, 0, { 55, 60, 64, 71 } },
        { "Drop 2 leaves two notes", fifth, 60, 0, 0, 2, 0, 127, 0, { 60, 67 } },
        { "Drop 3 on three notes lowers the lowest", triad, 60, 0, 0, 3, 0, 127, 0, { 48, 64, 67 } },
        { "Drop 3 seventh", seventh, 60, 0, 0, 3, 0, 127, 0, { 52, 60, 67, 71 } },
        { "Drop 3 leaves two notes", fifth, 60, 0, 0, 3, 0, 127, 0, { 60, 67 } },
        { "Large triad", triad, 60, 0, 0, 4, 0, 127, 0, { 48, 67, 76 } },
        { "Large seventh", seventh, 60, 0, 0, 4, 0, 127, 0, { 48, 67, 76, 83 } },
        { "Large on two notes only lowers", fifth, 60, 0, 0, 4, 0, 127, 0, { 48, 67 } },
        { "spread above 4 reads Large", triad, 60, 0, 0, 9, 0, 127, 0, { 48, 67, 76 } },
        { "spread below 0 reads Serre", triad, 60, 0, 0, -1, 0, 127, 0, { 60, 64, 67 } },
        { "inversion before spread", triad, 60, 1, 0, 2, 0, 127, 0, { 55, 64, 72 } },
        { "transposition plus extra offset", triad, 60, 0, -12, 0, 0, 127, 5, { 53, 57, 60 } },
        { "one-note range keeps its pitch class", triad, 60, 0, 0, 0, 60, 60, 0, { 60 } },
        { "one-note range without it is silent", { 0, 3, 7 }, 62, 0, 0, 0, 60, 60, 0, {} },
        { "swapped range bounds", triad, 40, 0, 0, 0, 70, 50, 0, { 52, 56, 59 } },
        { "chord below the range moves up whole", triad, 20, 0, 0, 0, 48, 72, 0, { 56, 60, 63 } },
        { "chord above the range moves down whole", triad, 100, 0, 0, 0, 48, 72, 0, { 64, 68, 71 } },
        { "a note past the top folds alone", { 0, 4, 7, 10, 14 }, 60, 0, 0, 0, 60, 71, 0, { 60, 62, 64, 67, 70 } },
        { "range narrower than an octave loses notes", triad, 60, 0, 0, 0, 60, 64, 0, { 60, 64 } },
        { "range bounds clamp to 0..127 (bottom)", triad, -5, 0, 0, 0, -20, 200, 0, { 7, 11, 14 } },
        { "range bounds clamp to 0..127 (top)", triad, 125, 0, 0, 0, -20, 200, 0, { 113, 117, 120 } },
        { "empty shape", {}, 60, 0, 0, 0, 0, 127, 0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = plainSettings();
        settings.spread = c.spread;
        settings.lowNote = c.lowNote;
        settings.highNote = c.highNote;
        settings.transposition = c.transposition;
        // Every case is voiced from plainSettings with only spread, range and transposition
        // changed.
        const auto voicing = voiceChord (shapeOf (c.tones), c.root, c.inversion, c.extraOffset, settings);
        EXPECT_EQ (notesOf (voicing), c.expected);
    }
}

TEST (MeanPitch, IsTheAverageOrZero)
{
    // An empty voicing has a mean of 0 rather than dividing by zero.
    EXPECT_FLOAT_EQ (meanPitch (Voicing {}), 0.0f);
    EXPECT_FLOAT_EQ (meanPitch (voicingOf ({ 60, 64, 67 })), 191.0f / 3.0f);
}

//==============================================================================
using Setup = std::function<void (ChordSettings&, PadSet&, LearnedShape&)>;

struct BuildCase
{
    const char* name;
    Setup setup;
    int note;
    bool plays;
    Notes notes;
    // Expected for both rootPc and soundingRootPc, because these cases do not transpose.
    int rootPc;
    bool borrowed;
    // -1 outside pads mode.
    int padIndex;
};

void runBuildCases (const std::vector<BuildCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = plainSettings();
        PadSet pads;
        LearnedShape learned;
        c.setup (settings, pads, learned);
        ChordResult result;
        // With an empty previous chord, any Auto search returns root position.
        const bool plays = buildChord (settings, pads, learned, c.note, Voicing {}, result);
        // A wrong play-or-silent outcome ends the whole table, not just this case, because ASSERT
        // returns from runBuildCases.
        ASSERT_EQ (plays, c.plays);
        if (! plays)
            continue;
        EXPECT_EQ (notesOf (result), c.notes);
        EXPECT_EQ (result.rootPc, c.rootPc);
        EXPECT_EQ (result.soundingRootPc, c.rootPc);
        // Only whether borrowed is zero or non-zero is compared.
        EXPECT_EQ (result.borrowed != 0, c.borrowed);
        EXPECT_EQ (result.padIndex, c.padIndex);
        // plainSettings has no bass, so bassNote must stay -1 in every case.
        EXPECT_EQ (result.bassNote, -1);
    }
}

Setup scaleMode (int root, int scale, int outOfScale, int chordType = 1)
{
    return [=] (ChordSettings& s, PadSet&, LearnedShape&) {
        s.mode = 0;
        s.root = root;
        s.scale = scale;
        s.outOfScale = outOfScale;
        s.chordType = chordType;
    };
}

Setup whiteKeys (int root, int scale, int blackKeys, int chordType = 1)
{
    return [=] (ChordSettings& s, PadSet&, LearnedShape&) {
        s.mode = 1;
        s.root = root;
        s.scale = scale;
        s.blackKeys = blackKeys;
        s.chordType = chordType;
    };
}

Setup fixedShape (int shape, std::vector<int> intervals = {}, int learnedCount = 0)
{
    return [=] (ChordSettings& s, PadSet&, LearnedShape& learned) {
        s.mode = 2;
        s.fixedShape = shape;
        // The learned shape is set even for fixed shapes, so a case can show it is ignored unless
        // shape 22 is chosen.
        learned = learnedOf (intervals, learnedCount);
    };
}

Setup padsMode (int root, int scale, int padIndex, PadSlot pad, int inversion = 0)
{
    return [=] (ChordSettings& s, PadSet& pads, LearnedShape&) {
        s.mode = 3;
        s.root = root;
        s.scale = scale;
        s.inversion = inversion;
        // Only the pad a case plays is set, and the others keep their defaults.
        pads.pads[padIndex] = pad;
    };
}

TEST (BuildChord, ScaleModeMovesOutOfScaleNotes)
{
    // Out-of-scale rules are 0 nearest (ties go up), 1 above, 2 below, while 3 and unknown values
    // are silent. The search stays inside 0..127: in C# major, note 127 (G) can only move down to
    // 126. In D major, note 0 (C) moves up to C#, giving {1,4,7}. Notes past 127 are clamped
    // first, so 300 plays G at 127 and the chord moves down to {115,119,122}.
    runBuildCases ({
        { "C#3 nearest: D wins over C", scaleMode (0, 0, 0), 61, true, { 62, 65, 69 }, 2, false, -1 },
        { "C#3 above", scaleMode (0, 0, 1), 61, true, { 62, 65, 69 }, 2, false, -1 },
        { "C#3 below", scaleMode (0, 0, 2), 61, true, { 60, 64, 67 }, 0, false, -1 },
        { "C#3 ignored", scaleMode (0, 0, 3), 61, false, {}, 0, false, -1 },
        { "unknown rule ignores", scaleMode (0, 0, 9), 61, false, {}, 0, false, -1 },
        { "note in the scale is the root", scaleMode (0, 0, 3), 64, true, { 64, 67, 71 }, 4, false, -1 },
        { "A minor 7 on A2", scaleMode (9, 1, 0, 5), 57, true, { 57, 60, 64, 67 }, 9, false, -1 },
        { "top note, nearest: nothing above 127", scaleMode (1, 0, 0), 127, true, { 114, 118, 121 }, 6, false, -1 },
        { "top note, above falls back below", scaleMode (1, 0, 1), 127, true, { 114, 118, 121 }, 6, false, -1 },
        { "top note, below", scaleMode (1, 0, 2), 127, true, { 114, 118, 121 }, 6, false, -1 },
        { "bottom note, nearest", scaleMode (2, 0, 0), 0, true, { 1, 4, 7 }, 1, false, -1 },
        { "bottom note, below falls back above", scaleMode (2, 0, 2), 0, true, { 1, 4, 7 }, 1, false, -1 },
        { "bottom note, ignored", scaleMode (2, 0, 3), 0, false, {}, 0, false, -1 },
        { "note above 127 is clamped", scaleMode (0, 0, 0), 300, true, { 115, 119, 122 }, 7, false, -1 },
        { "note below 0 is clamped", scaleMode (0, 0, 0), -40, true, { 0, 4, 7 }, 0, false, -1 },
        { "scale above 16 reads Chromatique", scaleMode (0, 40, 3), 61, true, { 61, 64, 68 }, 1, false, -1 },
    });
}

TEST (BuildChord, WhiteKeysModeAndBlackKeyRules)
{
    // White keys play scale degrees counted from the key's tonic, so the played pitch and the
    // sounding root differ. In A minor, D (62) sounds B at 12*5+9-12+2 = 59. In minor pentatonic,
    // B plays degree 1 an octave up, 60+12+3 = 75. Under black-key rule 3, Bb (70) in C major
    // plays Ab major, so the borrowed scale sets the root as well as the quality. Roots off the
    // keyboard fold into the range: A minor with note 0 gives root -3, and the chord rises to
    // {9,12,16}.
    runBuildCases ({
        { "black key Sus4", whiteKeys (0, 0, 0), 61, true, { 60, 65, 67 }, 0, false, -1 },
        { "black key Sus2", whiteKeys (0, 0, 1), 61, true, { 60, 62, 67 }, 0, false, -1 },
        { "black key 9", whiteKeys (0, 0, 2), 61, true, { 60, 64, 67, 71, 74 }, 0, false, -1 },
        { "black key parallel minor", whiteKeys (0, 0, 3), 61, true, { 60, 63, 67 }, 0, true, -1 },
        { "parallel scale lends the root too", whiteKeys (0, 0, 3), 70, true, { 68, 72, 75 }, 8, true, -1 },
        { "parallel major of a minor key", whiteKeys (9, 1, 3), 61, true, { 57, 61, 64 }, 9, true, -1 },
        { "parallel of Chromatique is minor", whiteKeys (0, 16, 3), 61, true, { 60, 63, 67 }, 0, true, -1 },
        { "white key ignores the black-key rule", whiteKeys (0, 0, 3), 62, true, { 62, 65, 69 }, 2, false, -1 },
        { "black key muted", whiteKeys (0, 0, 4), 61, false, {}, 0, false, -1 },
        { "unknown black-key rule mutes", whiteKeys (0, 0, 7), 61, false, {}, 0, false, -1 },
        { "A minor, D3 plays degree ii on B2", whiteKeys (9, 1, 0), 62, true, { 59, 62, 65 }, 11, false, -1 },
        { "key D: the tonic sits above the played C", whiteKeys (2, 0, 0), 60, true, { 62, 66, 69 }, 2, false, -1 },
        { "key F: the tonic sits above the played C", whiteKeys (5, 0, 0), 60, true, { 65, 69, 72 }, 5, false, -1 },
        { "key F#: the tonic sits below the played C", whiteKeys (6, 0, 0), 60, true, { 54, 58, 61 }, 6, false, -1 },
        { "chord type from the settings", whiteKeys (0, 0, 0, 5), 67, true, { 67, 71, 74, 77 }, 7, false, -1 },
        { "pentatonic: A plays degree 0 an octave up", whiteKeys (0, 10, 0), 69, true, { 72, 75, 79 }, 0, false, -1 },
        { "pentatonic: B plays degree 1 an octave up", whiteKeys (0, 10, 0), 71, true, { 75, 79, 82 }, 3, false, -1 },
        { "Chromatique: E plays the second semitone", whiteKeys (0, 16, 0), 64, true, { 62, 65, 69 }, 2, false, -1 },
        { "lowest key folds into the range", whiteKeys (9, 1, 0), 0, true, { 9, 12, 16 }, 9, false, -1 },
        { "highest key folds into the range", whiteKeys (5, 0, 0), 127, true, { 120, 124, 127 }, 0, false, -1 },
    });
}

TEST (BuildChord, FixedAndLearnedShapes)
{
    // Shape 22 plays the learned chord when it holds at least two tones and otherwise falls back
    // to Mineur. Counts above 8 read 8 and intervals above 127 read 127. A 127-semitone learned
    // chord on 60 spans 60..187 and fits only after moving down five octaves, to {0,127}.
    runBuildCases ({
        { "Majeur", fixedShape (0), 60, true, { 60, 64, 67 }, 0, false, -1 },
        { "Quartes", fixedShape (21), 60, true, { 60, 65, 70, 75 }, 0, false, -1 },
        { "shape index below 0 reads Majeur", fixedShape (-3), 60, true, { 60, 64, 67 }, 0, false, -1 },
        // Only 22 itself means the learned shape; any larger index is clamped into the fixed table.
        { "shape index above 22 reads Quartes",
          fixedShape (23, { 0, 5, 7 }, 3),
          60,
          true,
          { 60, 65, 70, 75 },
          0,
          false,
          -1 },
        { "shape index above 22 keeps the Quartes order",
          [] (ChordSettings& s, PadSet& pads, LearnedShape& learned) {
        fixedShape (40) (s, pads, learned);
        // With three voices, the clamped Quartes shape keeps its lowest tones, which shows the
        // keep-order flag survives the clamp.
        s.maxVoices = 3;
         },
          60,
          true,
          { 60, 65, 70 },
          0,
          false,
          -1 },
        { "learned one note plays Mineur", fixedShape (22, { 0 }, 1), 60, true, { 60, 63, 67 }, 0, false, -1 },
        { "learned nothing plays Mineur", fixedShape (22), 60, true, { 60, 63, 67 }, 0, false, -1 },
        { "learned unsorted", fixedShape (22, { 7, 0, 4 }, 3), 60, true, { 60, 64, 67 }, 0, false, -1 },
        { "learned eight notes",
          fixedShape (22, { 0, 2, 4, 5, 7, 9, 11, 12 }, 8),
          60,
          true,
          { 60, 62, 64, 65, 67, 69, 71, 72 },
          0,
          false,
          -1 },
        { "learned count above 8 reads 8",
          fixedShape (22, { 0, 3, 7, 10, 14, 17, 21, 24 }, 50),
          60,
          true,
          { 60, 63, 67, 70, 74, 77, 81, 84 },
          0,
          false,
          -1 },
        { "learned interval 127", fixedShape (22, { 0, 127 }, 2), 60, true, { 0, 127 }, 0, false, -1 },
        { "learned interval above 127 is clamped", fixedShape (22, { 0, 255 }, 2), 60, true, { 0, 127 }, 0, false, -1 },
        { "negative learned count plays Mineur",
          fixedShape (22, { 0, 4, 7 }, -4),
          60,
          true,
          { 60, 63, 67 },
          0,
          false,
          -1 },
        { "fixed shape at the top note", fixedShape (0), 127, true, { 115, 119, 122 }, 7, false, -1 },
    });
}

TEST (BuildChord, PadsMode)
{
    // plainSettings puts padBase at 36, so notes 36..43 select pads 0..7. Key C with degree 4
    // sounds at 48+12+7 = 67. Key G with octave -1 sounds at 48+7-12 = 43. Key A minor with degree
    // 2 sounds at 48+9+3 = 60, C major.
    runBuildCases ({
        { "note past the eighth pad", padsMode (0, 0, 0, { 0, 1, 0, 0 }), 44, false, {}, 0, false, -1 },
        { "note below the first pad", padsMode (0, 0, 0, { 0, 1, 0, 0 }), 35, false, {}, 0, false, -1 },
        { "first pad in C on degree V", padsMode (0, 0, 0, { 4, 1, 0, 0 }), 36, true, { 67, 71, 74 }, 7, false, 0 },
        { "key G sounds from G2, octave down",
          padsMode (7, 0, 2, { 0, 1, 0, -1 }),
          38,
          true,
          { 43, 47, 50 },
          7,
          false,
          2 },
        { "pad degree in the key's scale", padsMode (9, 1, 7, { 2, 1, 0, 0 }), 43, true, { 60, 64, 67 }, 0, false, 7 },
        { "pad inversion replaces the setting",
          padsMode (0, 0, 1, { 0, 1, 1, 0 }, 0),
          37,
          true,
          { 64, 67, 72 },
          0,
          false,
          1 },
        { "negative pad inversion uses the setting",
          padsMode (0, 0, 1, { 0, 1, -1, 0 }, 2),
          37,
          true,
          { 67, 72, 76 },
          0,
          false,
          1 },
    });
}

TEST (BuildChord, UnknownModeIsSilent)
{
    // Modes outside 0..3, negative ones included, are silent.
    for (const int mode : { -1, 4, 99 })
    {
        auto settings = plainSettings();
        settings.mode = mode;
        ChordResult result;
        EXPECT_FALSE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result)) << mode;
    }
}

TEST (BuildChord, TranspositionMovesTheSoundingRoot)
{
    auto settings = plainSettings();
    settings.transposition = 7;
    ChordResult result;
    // The notes move up by 7, but rootPc still names the played chord's root.
    ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result));
    EXPECT_EQ (notesOf (result), (Notes { 67, 71, 74 }));
    EXPECT_EQ (result.rootPc, 0);
    EXPECT_EQ (result.soundingRootPc, 7);
}

TEST (BuildChord, ReducesVoicesBeforeVoicing)
{
    for (int maxVoices = 1; maxVoices <= 8; ++maxVoices)
    {
        auto settings = plainSettings();
        settings.chordType = 9;
        settings.maxVoices = maxVoices;
        ChordResult result;
        ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result));
        // The 13 chord has only seven tones, so counts never go above 7.
        EXPECT_EQ (result.count, maxVoices < 7 ? maxVoices : 7) << maxVoices;
    }
}

//==============================================================================
struct BassCase
{
    const char* name;
    // Octaves below the transposed root, read within 0..2.
    int bass;
    int spread;
    int lowNote;
    int highNote;
    int transposition;
    int note;
    Notes notes;
    // -1 means no bass.
    int bassNote;
};

TEST (BuildChord, BassNoteSitsBelowTheChord)
{
    // The bass starts bass octaves under the transposed root and drops by whole octaves while it
    // is not below the lowest chord note. With Drop 3 the chord starts at 48, equal to that first
    // guess, so the bass falls to 36. In the range 24..40, the guess 48 lies above the chord and
    // falls three octaves to 12. A bass below 0 becomes -1.
    const std::vector<BassCase> cases = {
        { "bass off", 0, 0, 0, 127, 0, 60, { 60, 64, 67 }, -1 },
        { "one octave under the root", 1, 0, 0, 127, 0, 60, { 60, 64, 67 }, 48 },
        { "two octaves under the root", 2, 0, 0, 127, 0, 60, { 60, 64, 67 }, 36 },
        { "bass setting above 2 reads 2", 5, 0, 0, 127, 0, 60, { 60, 64, 67 }, 36 },
        { "follows the transposition", 1, 0, 0, 127, 5, 60, { 65, 69, 72 }, 53 },
        { "equal to the lowest note goes an octave down", 1, 3, 0, 127, 0, 60, { 48, 64, 67 }, 36 },
        { "above the chord is lowered below it", 1, 0, 24, 40, 0, 60, { 24, 28, 31 }, 12 },
        { "far below the chord stays", 2, 0, 96, 120, 0, 60, { 96, 100, 103 }, 36 },
        { "below note 0 there is no bass", 1, 0, 0, 127, 0, 5, { 5, 9, 12 }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = plainSettings();
        // Mode 2 with fixed shape 0 plays a major triad on the played note.
        settings.mode = 2;
        settings.fixedShape = 0;
        settings.bass = c.bass;
        settings.spread = c.spread;
        settings.lowNote = c.lowNote;
        settings.highNote = c.highNote;
        settings.transposition = c.transposition;
        ChordResult result;
        ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, c.note, Voicing {}, result));
        EXPECT_EQ (notesOf (result), c.notes);
        EXPECT_EQ (result.bassNote, c.bassNote);
    }
}

TEST (BuildChord, BassTakesOverTheRootInReduction)
{
    auto settings = plainSettings();
    // A seventh chord cut to three voices loses its fifth without a bass. With a bass it loses the
    // root instead, and the bass note at 48 supplies it.
    settings.chordType = 5;
    settings.maxVoices = 3;
    ChordResult result;
    ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result));
    EXPECT_EQ (notesOf (result), (Notes { 60, 64, 71 }));

    settings.bass = 1;
    ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result));
    EXPECT_EQ (notesOf (result), (Notes { 64, 67, 71 }));
    EXPECT_EQ (result.bassNote, 48);
}

TEST (BuildChord, RangeThatEmptiesTheChordIsSilent)
{
    auto settings = plainSettings();
    // A range holding only C# cannot hold any note of the C major triad on 60.
    settings.lowNote = 61;
    settings.highNote = 61;
    ChordResult result;
    EXPECT_FALSE (buildChord (settings, PadSet {}, LearnedShape {}, 60, Voicing {}, result));
    // The Auto search must stay silent too when every candidate it tries is empty.
    settings.inversion = 4;
    EXPECT_FALSE (buildChord (settings, PadSet {}, LearnedShape {}, 60, voicingOf ({ 60, 64, 67 }), result));
}

//==============================================================================
ChordSettings autoSettings()
{
    ChordSettings s = plainSettings();
    // Inversion 4 selects the Auto search.
    s.inversion = 4;
    s.lowNote = 45;
    s.highNote = 88;
    return s;
}

TEST (BuildChord, AutoInversionLeadsVoicesThroughAProgression)
{
    const auto settings = autoSettings();
    struct Step
    {
        int note;
        Notes expected;
    };
    const std::vector<Step> progression = {
        { 60, { 60, 64, 67 } }, // no previous chord: root position
        { 65, { 60, 65, 69 } }, // F in second inversion, an octave down
        { 67, { 62, 67, 71 } }, // G in second inversion, an octave down
        { 60, { 64, 67, 72 } }, // back to C in first inversion
    };

    Voicing previous;
    for (const auto& step : progression)
    {
        ChordResult result;
        ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, step.note, previous, result));
        EXPECT_EQ (notesOf (result), step.expected) << "note " << step.note;
        // Each result becomes the next step's previous chord, so every step depends on the one
        // before.
        previous = voicingOf (notesOf (result));
    }
}

TEST (BuildChord, AutoTieKeepsTheLowerInversion)
{
    // Augmented triad on C against {56, 72}: 64 68 72 (first inversion) and 56 60 64 (second, an octave
    // down) both cost 11.4; the earlier candidate wins.
    auto settings = autoSettings();
    settings.mode = 2;
    settings.fixedShape = 17;
    settings.lowNote = 0;
    settings.highNote = 127;
    ChordResult result;
    ASSERT_TRUE (buildChord (settings, PadSet {}, LearnedShape {}, 60, voicingOf ({ 56, 72 }), result));
    EXPECT_EQ (notesOf (result), (Notes { 64, 68, 72 }));
}

TEST (BuildChord, AutoFollowsAPadsChosenInversion)
{
    ChordSettings settings = autoSettings();
    settings.mode = 3;
    // The settings ask for root position, but the pad's own inversion 4 overrides them and turns
    // the Auto search on.
    settings.inversion = 0;
    PadSet pads;
    pads.pads[0] = { 3, 1, 4, 0 }; // F major, "Auto"
    ChordResult result;
    ASSERT_TRUE (buildChord (settings, pads, LearnedShape {}, 36, voicingOf ({ 60, 64, 67 }), result));
    // From a previous C major triad, F major lands on 60 65 69 and keeps the shared C.
    EXPECT_EQ (notesOf (result), (Notes { 60, 65, 69 }));
}

TEST (BuildChord, AllocatesNothing)
{
    auto settings = autoSettings();
    settings.chordType = 9;
    settings.bass = 1;
    PadSet pads;
    LearnedShape learned = learnedOf ({ 0, 4, 7, 11 }, 4);
    // Shape 22 with a four-interval learned shape makes mode 2 take the learned path.
    settings.fixedShape = 22;
    const Voicing previous = voicingOf ({ 57, 60, 64, 67 });
    ChordResult result;
    long allocations = 0;
    {
        // The scope spans 80 calls across all four modes, with Auto, a bass, a 13 chord and a
        // previous chord, so any heap use on those paths is counted.
        AllocationScope scope;
        for (int mode = 0; mode <= 3; ++mode)
        {
            settings.mode = mode;
            for (int note = 30; note < 50; ++note)
                buildChord (settings, pads, learned, note, previous, result);
        }
        allocations = scope.count();
    }
    EXPECT_EQ (allocations, 0);
}

//==============================================================================
// Every mode, scale and chord type on every note, with random voicing settings.
TEST (BuildChord, PropertiesHoldForEveryNoteModeScaleAndType)
{
    // The draws interleave with the loop order, so changing either one changes every later case.
    std::mt19937 rng (20240611u);
    auto pick = [&rng] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); };

    Voicing previous;
    int played = 0;
    for (int mode = 0; mode <= 3; ++mode)
    {
        for (int scale = 0; scale < numScales; ++scale)
        {
            for (int chordType = 0; chordType < numChordTypes; ++chordType)
            {
                ChordSettings s;
                s.mode = mode;
                s.scale = scale;
                s.chordType = chordType;
                PadSet pads;
                LearnedShape learned;

                for (int note = 0; note < 128; ++note)
                {
                    // Settings are redrawn for every note, mostly within valid ranges, while
                    // maxVoices, the learned count and the learned intervals also go outside them.
                    s.root = pick (0, 11);
                    s.outOfScale = pick (0, 3);
                    s.blackKeys = pick (0, 4);
                    s.fixedShape = pick (0, 22);
                    s.padBase = pick (0, 127);
                    s.inversion = pick (0, 4);
                    s.spread = pick (0, 4);
                    s.maxVoices = pick (-1, 10);
                    s.lowNote = pick (0, 127);
                    s.highNote = pick (0, 127);
                    s.bass = pick (0, 2);
                    s.transposition = pick (-3, 3) * 12 + pick (-12, 12);
                    for (auto& pad : pads.pads)
                        pad = { static_cast<int8_t> (pick (0, 11)), static_cast<int8_t> (pick (0, 11)),
                                static_cast<int8_t> (pick (-1, 4)), static_cast<int8_t> (pick (-2, 2)) };
                    learned.count = pick (0, 9);
                    for (auto& interval : learned.intervals)
                        interval = static_cast<uint8_t> (pick (0, 255));

                    ChordResult result;
                    // Silent results are allowed, and only chords that play are checked.
                    if (! buildChord (s, pads, learned, note, previous, result))
                        continue;
                    ++played;

                    // The expected bounds follow the builder's rules: the range is put in order,
                    // and maxVoices is read within 1..8.
                    const int lo = std::min (s.lowNote, s.highNote);
                    const int hi = std::max (s.lowNote, s.highNote);
                    const int maxVoices = std::min (std::max (s.maxVoices, 1), 8);
                    // Streamed only when an assertion fails.
                    auto context = [&] {
                        return "mode " + std::to_string (mode) + " scale " + std::to_string (scale) + " type "
                             + std::to_string (chordType) + " note " + std::to_string (note);
                    };
                    ASSERT_GE (result.count, 1) << context();
                    ASSERT_LE (result.count, maxVoices) << context();
                    for (int i = 0; i < result.count; ++i)
                    {
                        ASSERT_GE (result.notes[i], lo) << context();
                        ASSERT_LE (result.notes[i], hi) << context();
                        if (i > 0)
                        {
                            // Notes must rise strictly, so no two voices share a pitch.
                            ASSERT_LT (result.notes[i - 1], result.notes[i]) << context();
                        }
                    }
                    // Any bass lies strictly below the lowest chord note, and the only other
                    // allowed value is -1.
                    if (result.bassNote >= 0)
                        ASSERT_LT (result.bassNote, result.notes[0]) << context();
                    else
                        ASSERT_EQ (result.bassNote, -1) << context();
                    ASSERT_TRUE (result.rootPc >= 0 && result.rootPc < 12) << context();
                    ASSERT_TRUE (result.soundingRootPc >= 0 && result.soundingRootPc < 12) << context();
                    // padIndex is the pad played in mode 3 and -1 in every other mode.
                    ASSERT_EQ (result.padIndex, mode == 3 ? note - s.padBase : -1) << context();
                    // Only the white-keys mode can borrow a scale.
                    if (mode != 1)
                    {
                        ASSERT_EQ (result.borrowed, 0) << context();
                    }

                    // Pure: the same inputs give the same chord.
                    ChordResult again;
                    // The repeat uses the same previous chord, because previous is updated only
                    // after this check.
                    ASSERT_TRUE (buildChord (s, pads, learned, note, previous, again)) << context();
                    ASSERT_EQ (notesOf (again), notesOf (result)) << context();
                    ASSERT_EQ (again.bassNote, result.bassNote) << context();

                    // The chord just checked becomes the next note's previous chord, so Auto sees
                    // voicings it produced itself.
                    previous = voicingOf (notesOf (result));
                }
            }
        }
    }
    // Enough chords must play for the checks above to cover the modes meaningfully.
    EXPECT_GT (played, 10000);
}
} // namespace
