/*
 * Checks the harmony helpers and their static tables. It covers degree-to-semitone conversion with
 * octave wrapping, note-to-degree lookup and 12-bit pitch-class masks per scale and root, and
 * which scales count as minor. It also covers which keys prefer flat spelling, clamping of
 * out-of-range table indexes, and the layout of the scale and fixed-shape tables. maskOf builds
 * the expected masks from lists of pitch classes.
 */
#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <string>

using marivel::degreeOfNote;
using marivel::degreeToSemitone;
using marivel::fixedShapeNames;
using marivel::fixedShapeTable;
using marivel::getChordType;
using marivel::getFixedShape;
using marivel::getScale;
using marivel::isMinorScale;
using marivel::learnedShapeChoice;
using marivel::numScales;
using marivel::pitchClass;
using marivel::prefersFlats;
using marivel::scaleHasInterval;
using marivel::scaleMask;
using marivel::scaleTable;
using marivel::spreadNames;
using marivel::styleScales;

namespace
{
// Sets bit pc for each pitch class; e.g. { 0, 4, 7 } gives 1 + 16 + 128 = 145. Each pc must be 0
// to 15 to fit the 16-bit mask.
uint16_t maskOf (std::initializer_list<int> pcs)
{
    uint16_t mask = 0;
    for (int pc : pcs)
        mask = static_cast<uint16_t> (mask | (1u << pc));
    return mask;
}
} // namespace

TEST (HarmonyTables, DegreeToSemitone)
{
    // Degrees past the scale's last note wrap up an octave: in scale 0, degree 7 gives 12 and
    // degree 9 gives 12 + 4 = 16. Negative degrees wrap down, so -1 gives -1.
    EXPECT_EQ (degreeToSemitone (0, 7), 12);
    EXPECT_EQ (degreeToSemitone (0, 9), 16);
    EXPECT_EQ (degreeToSemitone (0, -1), -1);
    // Scale 10 wraps at degree 5, so it has five notes; degree -2 lands at -5.
    EXPECT_EQ (degreeToSemitone (10, 5), 12);
    EXPECT_EQ (degreeToSemitone (10, -2), -5);
}

TEST (HarmonyTables, DegreeOfNoteAndMask)
{
    // In scale 16 every note is a degree, equal to its pitch class above the root.
    for (int note = 0; note < 24; ++note)
        EXPECT_EQ (degreeOfNote (16, 3, note), pitchClass (note - 3));
    // With root 9 in scale 0, note 61 is 4 semitones above the root (degree 2), while note 60 is 3
    // semitones above it and not in the scale, giving -1.
    EXPECT_EQ (degreeOfNote (0, 9, 61), 2);
    EXPECT_EQ (degreeOfNote (0, 9, 60), -1);
    EXPECT_EQ (scaleMask (0, 0), maskOf ({ 0, 2, 4, 5, 7, 9, 11 }));
    // The mask is the scale rotated to its root: scale 0 at root 9 sets pitch classes 9, 11, 1, 2,
    // 4, 6 and 8.
    EXPECT_EQ (scaleMask (0, 9), maskOf ({ 9, 11, 1, 2, 4, 6, 8 }));
}

TEST (HarmonyTables, MinorScalesAndSpelling)
{
    // One flag per scale index, in table order.
    const bool expectedMinor[numScales] = { false, true, true,  true, false, true,  true, false, false,
                                            true,  true, false, true, true,  false, true, false };
    for (int s = 0; s < numScales; ++s)
        EXPECT_EQ (isMinorScale (s), expectedMinor[s]) << s;
    EXPECT_TRUE (scaleHasInterval (16, 3));
    EXPECT_TRUE (scaleHasInterval (16, 4));
    EXPECT_FALSE (scaleHasInterval (0, 12));
    EXPECT_TRUE (prefersFlats (1, 2));   // D minor spelled like F major
    EXPECT_FALSE (prefersFlats (1, 9));  // A minor
    EXPECT_TRUE (prefersFlats (0, 5));   // F major
    EXPECT_FALSE (prefersFlats (0, 7));  // G major
    EXPECT_FALSE (prefersFlats (4, 4));  // E Phrygian dominant counts as major
    EXPECT_TRUE (prefersFlats (16, 10)); // Chromatique is spelled by its own root
}

TEST (HarmonyTables, IndexesAreClamped)
{
    // Out-of-range indexes clamp to the nearest end: 40 yields the last scale and -3 the first.
    EXPECT_EQ (std::string (getScale (40).name), "Chromatique");
    EXPECT_EQ (std::string (getScale (-3).name), "Majeur");
    EXPECT_EQ (getChordType (99).count, 0);
    EXPECT_EQ (getFixedShape (22).count, 4); // clamps to "Quartes"; 22 means the learned shape upstream
    // styleScales clamps too: -1 and 7 give the first and last style rows.
    EXPECT_EQ (styleScales (-1).scales[0], 2);
    EXPECT_EQ (styleScales (7).scales[0], 4);
    EXPECT_EQ (styleScales (2).scales[2], 10);
}

TEST (HarmonyTables, TablesAreWellFormed)
{
    for (const auto& scale : scaleTable)
    {
        // Every scale starts at 0, rises strictly through noteCount entries and pads the remaining
        // entries of its 12 with zeros.
        EXPECT_EQ (scale.semitones[0], 0);
        for (int i = 1; i < scale.noteCount; ++i)
            EXPECT_GT (scale.semitones[i], scale.semitones[i - 1]) << scale.name;
        for (int i = scale.noteCount; i < 12; ++i)
            EXPECT_EQ (scale.semitones[i], 0) << scale.name;
    }
    for (const auto& shape : fixedShapeTable)
    {
        // Fixed shapes start at 0 and rise strictly through count entries.
        EXPECT_EQ (shape.semitones[0], 0);
        for (int i = 1; i < shape.count; ++i)
            EXPECT_GT (shape.semitones[i], shape.semitones[i - 1]);
    }
    // learnedShapeChoice must index the last-listed name in fixedShapeNames; names compare as
    // UTF-8 byte strings.
    EXPECT_EQ (std::string (fixedShapeNames[learnedShapeChoice]), "Appris");
    EXPECT_EQ (std::string (spreadNames[0]), "Serr\xc3\xa9");
    EXPECT_EQ (std::string (scaleTable[6].name), "Mineur m\xc3\xa9lodique");
}
