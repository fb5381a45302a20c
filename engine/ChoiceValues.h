#pragma once

// The values of the choice parameters, declared once, with the labels the parameters show (UTF-8, in the
// enum's order). A parameter, a preset and a saved state store a choice as its index, the enumerator's
// value: the order and the numbers are part of the file formats. The records copied to the audio thread
// keep plain integers; code compares them through these enums (toInt). The labels of the table-backed
// choices (scales, chord types, fixed shapes, spreads) live beside their tables in HarmonyTables.

#include "NoteValues.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

namespace marivel
{

template <typename Choice>
constexpr int32_t toInt (Choice choice)
{
    static_assert (std::is_enum_v<Choice>);
    return static_cast<int32_t> (choice);
}

// How a played key becomes a chord.
enum class HarmonyMode : int32_t
{
    Scale,
    WhiteKeys,
    FixedShape,
    Pads
};
inline constexpr const char* harmonyModeNames[] = { "Gamme", "Touches blanches", "Accord fixe", "Pads" };
static_assert (std::size (harmonyModeNames) == toInt (HarmonyMode::Pads) + 1);

// The entries of the harmony tables that code names (the labels are the tables' own names).
enum class Scale : int32_t
{
    Major,
    NaturalMinor,
    Dorian,
    Phrygian,
    PhrygianDominant,
    HarmonicMinor,
    MelodicMinor,
    Lydian,
    Mixolydian,
    Locrian,
    MinorPentatonic,
    MajorPentatonic,
    Blues,
    HungarianMinor,
    DoubleHarmonic,
    Hirajoshi,
    Chromatic
};

enum class ChordType : int32_t
{
    Fifth, // "Quinte"
    Triad,
    Sus2,
    Sus4,
    Sixth,
    Seventh,
    Ninth,
    Add9,
    Eleventh,
    Thirteenth,
    Fourths, // "Quartes"
    Cluster
};

enum class FixedShape : int32_t
{
    Major,
    Minor,
    Seventh,
    MinorSeventh,
    MajorSeventh,
    MinorNinth,
    Ninth,
    MajorNinth,
    MinorEleventh,
    Sus2,
    Sus4,
    Add9,
    MinorAdd9,
    Sixth,
    MinorSixth,
    Fifth, // "Quinte"
    Diminished,
    Augmented,
    HalfDiminished,
    SeventhSus4,
    Thirteenth,
    Fourths, // "Quartes"
    Learned  // "Appris": the learned shape, not a table entry
};

enum class Spread : int32_t
{
    Close,
    Open,
    Drop2,
    Drop3,
    Wide
};

// Where a key outside the scale goes in the "Gamme" mode.
enum class OutOfScaleRule : int32_t
{
    Nearest,
    Above,
    Below,
    Ignore
};
inline constexpr const char* outOfScaleNames[] = { "Plus proche", "Au-dessus", "En dessous", "Ignorer" };
static_assert (std::size (outOfScaleNames) == toInt (OutOfScaleRule::Ignore) + 1);

// What a black key plays in the "Touches blanches" mode.
enum class BlackKeyRule : int32_t
{
    Sus4,
    Sus2,
    Ninth,
    ParallelMode,
    Mute
};
inline constexpr const char* blackKeyNames[] = { "Sus4", "Sus2", "9e", "Mode parall\xc3\xa8le", "Muettes" };
static_assert (std::size (blackKeyNames) == toInt (BlackKeyRule::Mute) + 1);

// Picks the progression templates and the suggestion weights.
enum class Style : int32_t
{
    DeepHouse,
    Hypnotic,
    TechHouse,
    Mental
};
inline constexpr const char* styleNames[] = { "Deep / House", "Hypnotic", "Tech House", "Mental" };
static_assert (std::size (styleNames) == toInt (Style::Mental) + 1);

// The chord's inversion; "Auto" leads from the previous chord instead.
enum class Inversion : int32_t
{
    Root,
    First,
    Second,
    Third,
    Auto
};
inline constexpr const char* inversionNames[] = { "0", "1", "2", "3", "Auto" };
static_assert (std::size (inversionNames) == toInt (Inversion::Auto) + 1);

// The added bass note; the value is how many octaves below the chord's root it starts.
enum class BassChoice : int32_t
{
    Off,
    OneOctaveDown,
    TwoOctavesDown
};
inline constexpr const char* bassNames[] = { "Off", "-1 oct", "-2 oct" };
static_assert (std::size (bassNames) == toInt (BassChoice::TwoOctavesDown) + 1);

// The order a chord's notes are struck in.
enum class StrumDirection : int32_t
{
    Up,
    Down,
    Alternate,
    Random
};
// The last name is two literals (a hex escape would take the "a" after it), kept one element by parentheses.
inline constexpr const char* strumDirectionNames[] = { "Haut", "Bas", "Altern\xc3\xa9",
                                                       ("Al\xc3\xa9"
                                                        "atoire") };
static_assert (std::size (strumDirectionNames) == toInt (StrumDirection::Random) + 1);

// Where a struck note's velocity comes from.
enum class VelocityMode : int32_t
{
    Key,
    Fixed,
    Curve
};
inline constexpr const char* velocityModeNames[] = { "Touche", "Fixe", "Courbe" };
static_assert (std::size (velocityModeNames) == toInt (VelocityMode::Curve) + 1);

// How long a chord sounds: while its key is held, or the fixed duration.
enum class DurationMode : int32_t
{
    Held,
    Fixed
};
inline constexpr const char* durationModeNames[] = { "Tenue", "Fixe" };
static_assert (std::size (durationModeNames) == toInt (DurationMode::Fixed) + 1);

// The note values of strumSyncBeats and durationBeats, by index.
inline constexpr const char* strumSyncRateNames[] = { "1/128", "1/64T", "1/64", "1/32T", "1/32", "1/16T", "1/16" };
static_assert (std::size (strumSyncRateNames) == numStrumSyncRates);
inline constexpr const char* durationNames[] = { "1/32", "1/16T", "1/16", "1/16.", "1/8T",
                                                 "1/8",  "1/8.",  "1/4",  "1/2",   "1/1" };
static_assert (std::size (durationNames) == numDurations);

} // namespace marivel
