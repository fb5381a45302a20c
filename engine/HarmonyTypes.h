#pragma once

// Plain records shared by the harmony engine, the scheduler, the processor and the views.
// They are copied across threads through triple buffers, so they stay trivially copyable: choices are
// held as their stored integers (ChoiceValues.h names them).

#include "ChoiceValues.h"

#include <cstdint>

namespace marivel
{

// One pad: scale degree 0..11, chord type 0..11, inversion 0..3 or 4 for "Auto", octave -2..2.
struct PadSlot
{
    int8_t degree = 0;
    int8_t type = static_cast<int8_t> (ChordType::Seventh);
    int8_t inversion = static_cast<int8_t> (Inversion::Auto);
    int8_t octave = 0;
};

struct PadSet
{
    PadSlot pads[8];
};

// Intervals above the lowest note of a learned chord; fewer than two notes play as "Mineur".
struct LearnedShape
{
    uint8_t intervals[8] = {};
    int32_t count = 0;
};

// The harmony parameters, each rounded half away from zero from its parameter.
struct ChordSettings
{
    int32_t mode = toInt (HarmonyMode::Scale);
    int32_t root = 9;
    int32_t scale = toInt (Scale::NaturalMinor);
    int32_t outOfScale = toInt (OutOfScaleRule::Nearest);
    int32_t chordType = toInt (ChordType::Seventh);
    int32_t blackKeys = toInt (BlackKeyRule::Sus4);
    int32_t fixedShape = toInt (FixedShape::MinorNinth);
    int32_t padBase = 36;
    int32_t inversion = toInt (Inversion::Auto);
    int32_t spread = toInt (Spread::Close);
    int32_t maxVoices = 5;
    int32_t lowNote = 45;
    int32_t highNote = 88;
    int32_t bass = toInt (BassChoice::Off);
    int32_t transposition = 0; // octave * 12 + transpose
};

// Voiced notes, ascending and unique.
struct Voicing
{
    int32_t notes[12] = {};
    int32_t count = 0;
};

// A chord before voicing: tones in semitones above the chord root, with their roles.
struct ChordShape
{
    int8_t semitones[8] = {};
    int8_t roles[8] = {};
    int32_t count = 0;
    bool keepOrder = false;
};

struct ChordResult
{
    int32_t notes[12] = {};
    int32_t count = 0;
    int32_t bassNote = -1;
    int32_t soundingRootPc = 0;
    int32_t rootPc = 0;
    int32_t padIndex = -1;
    uint8_t borrowed = 0;
};

// The last played chord as the interface shows it.
struct LastChordInfo
{
    int32_t notes[13] = {};
    int32_t count = 0;
    int32_t bassNote = -1;
    int32_t soundingRootPc = 0;
    int32_t rootPc = 0;
    int32_t padIndex = -1;
    int32_t inputNote = -1;
    uint8_t borrowed = 0;
    uint32_t serial = 0; // counts up and wraps; compare for equality only
};

// Per-block playing settings, turned into samples with the tempo and the sample rate.
struct PlayTiming
{
    int32_t outChannel = 1;
    double strumSamples = 0.0;
    int32_t strumDir = toInt (StrumDirection::Up);
    double humanTimeSamples = 0.0;
    float humanVel = 0.0f;
    int32_t velMode = toInt (VelocityMode::Key);
    int32_t velFixed = 100;
    float velCurve = 0.0f;
    float balBass = 1.0f;
    float balMid = 1.0f;
    float balTop = 1.0f;
    bool fixedDuration = false;
    double durationSamples = 0.0;
    bool latch = false;
};

} // namespace marivel
