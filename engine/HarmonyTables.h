#pragma once

// The constant harmony tables and the small pure helpers over them.
// Every lookup clamps its index into its table instead of rejecting it.

#include "ChoiceValues.h"

#include <cstdint>

namespace marivel
{

enum class NoteRole : int8_t
{
    Root = 0,
    Third = 1,
    Fifth = 2,
    Sixth = 3,
    Seventh = 4,
    Ninth = 5,
    Eleventh = 6,
    Thirteenth = 7,
    Suspended = 8,
    Octave = 9,
    Stacked = 10
};

struct ScaleInfo
{
    const char* name;        // UTF-8
    const char* description; // UTF-8
    int32_t noteCount;
    int8_t semitones[12];
};

struct ChordTypeInfo
{
    int32_t count;
    int8_t scaleSteps[8];
    int8_t roles[8]; // roles of tones 1..count-1; tone 0 is always Root
};

struct FixedShapeInfo
{
    int32_t count;
    int8_t semitones[8];
};

constexpr int numScales = toInt (Scale::Chromatic) + 1;
constexpr int numChordTypes = toInt (ChordType::Cluster) + 1;
constexpr int numFixedShapes = toInt (FixedShape::Learned); // entries of fixedShapeTable
constexpr int numFixedShapeChoices = numFixedShapes + 1;    // plus "Appris", the learned shape
constexpr int learnedShapeChoice = toInt (FixedShape::Learned);
constexpr int numSpreads = toInt (Spread::Wide) + 1;
constexpr int numStyles = static_cast<int> (std::size (styleNames));

extern const ScaleInfo scaleTable[numScales];
extern const ChordTypeInfo chordTypeTable[numChordTypes];
extern const FixedShapeInfo fixedShapeTable[numFixedShapes];

extern const char* const chordTypeNames[numChordTypes];
extern const char* const fixedShapeNames[numFixedShapeChoices];
extern const char* const spreadNames[numSpreads];

extern const int8_t whiteKeyDegree[12];
extern const bool isBlackKey[12];

extern const char* const sharpNoteNames[12];
extern const char* const flatNoteNames[12];

int clampIndex (int index, int size);

const ScaleInfo& getScale (int scale);
const ChordTypeInfo& getChordType (int chordType);
const FixedShapeInfo& getFixedShape (int fixedShape);

// ((x mod 12) + 12) mod 12. Inline: the chord builder asks for it on every tone of every candidate.
inline int pitchClass (int x)
{
    return ((x % 12) + 12) % 12;
}

// Division rounding towards minus infinity (b > 0).
inline int floorDiv (int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int degreeToSemitone (int scale, int degree);
uint16_t scaleMask (int scale, int root);
// Whether a note's pitch class is in a scale's mask (bit k for pitch class k).
bool inScale (uint16_t mask, int note);
int degreeOfNote (int scale, int root, int note);
bool scaleHasInterval (int scale, int semitone);
bool isMinorScale (int scale); // has the interval 3 and not 4
bool isHeptatonic (int scale);
bool prefersFlats (int scale, int root);

struct StyleScaleSet
{
    int32_t scales[3];
};
StyleScaleSet styleScales (int style);

const char* noteNameForPitchClass (int pitchClass, bool useFlats);

} // namespace marivel
