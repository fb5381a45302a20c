/*
 * Checks how chordSettingsFrom and playTimingFrom turn a ParameterSnapshot of raw float values
 * into chord settings and play timing. It covers rounding of choice values, strum and fixed
 * durations in samples from tempo and sample rate, and clamping of the output channel.
 * snapshotWith sets only the listed parameters and leaves the rest at the snapshot's defaults.
 */
#include "ChoiceValues.h"
#include "SettingsFromParameters.h"

#include <gtest/gtest.h>

using marivel::BassChoice;
using marivel::chordSettingsFrom;
using marivel::DurationMode;
using marivel::HarmonyMode;
using marivel::indexOf;
using marivel::Inversion;
using marivel::ParameterSnapshot;
using marivel::ParamIndex;
using marivel::playTimingFrom;
using marivel::StrumDirection;
using marivel::toInt;
using marivel::VelocityMode;

namespace
{
// Values are written through indexOf, so each ParamIndex lands at its slot in the values array.
ParameterSnapshot snapshotWith (std::initializer_list<std::pair<ParamIndex, float>> values)
{
    ParameterSnapshot p;
    for (const auto& [index, value] : values)
        p.values[indexOf (index)] = value;
    return p;
}
} // namespace

TEST (SettingsFromParameters, ChoicesRoundHalfAwayAndTranspositionJoinsOctaveAndSemitones)
{
    // Choice values round half away from zero: 2.5 -> 3, 3.6 -> 4, 1.4 -> 1. Transposition joins
    // both parts, -1 octave (-12) plus -2.5 rounded to -3, giving -15.
    const auto s = chordSettingsFrom (snapshotWith ({ { ParamIndex::mode, 2.5f },
                                                      { ParamIndex::inversion, 3.6f },
                                                      { ParamIndex::bass, 1.4f },
                                                      { ParamIndex::octave, -1.0f },
                                                      { ParamIndex::transpose, -2.5f },
                                                      { ParamIndex::padBase, 36.0f } }));
    EXPECT_EQ (s.mode, toInt (HarmonyMode::Pads));
    EXPECT_EQ (s.inversion, toInt (Inversion::Auto));
    EXPECT_EQ (s.bass, toInt (BassChoice::OneOctaveDown));
    EXPECT_EQ (s.transposition, -15);
    EXPECT_EQ (s.padBase, 36);
}

TEST (SettingsFromParameters, StrumStepInSamplesInMillisecondsOrSyncedToTheTempo)
{
    struct Case
    {
        const char* name;
        bool strumSync;
        float strumMs;
        double bpm;
        double expectedStrumSamples;
    };
    // At 48000 Hz: 10 ms is 480 samples. An eighth of a beat at 120 bpm is 24000 / 8 = 3000. A
    // tempo of 5 is held at 20, so 144000 / 8 = 18000. The millisecond value is ignored when
    // synced.
    const Case cases[] = {
        { "milliseconds", false, 10.0f, 120.0, 480.0 },
        { "synced at 120", true, 10.0f, 120.0, 3000.0 },
        { "synced, tempo held at 20", true, 0.0f, 5.0, 18000.0 },
    };
    for (const auto& c : cases)
    {
        const auto p = snapshotWith ({ { ParamIndex::strumSync, c.strumSync ? 1.0f : 0.0f },
                                       { ParamIndex::strumSyncRate, 4.0f }, // "1/32": an eighth of a beat
                                       { ParamIndex::strum, c.strumMs } });
        EXPECT_DOUBLE_EQ (playTimingFrom (p, c.bpm, 48000.0).strumSamples, c.expectedStrumSamples) << c.name;
    }
}

TEST (SettingsFromParameters, FixedDurationFollowsTheTempoAndTheChannelStaysInRange)
{
    auto p = snapshotWith ({ { ParamIndex::durMode, static_cast<float> (toInt (DurationMode::Fixed)) },
                             { ParamIndex::duration, 7.0f }, // "1/4": one beat
                             { ParamIndex::outChannel, 17.0f },
                             { ParamIndex::velMode, static_cast<float> (toInt (VelocityMode::Curve)) },
                             { ParamIndex::strumDir, static_cast<float> (toInt (StrumDirection::Random)) } });
    const auto t = playTimingFrom (p, 90.0, 48000.0);
    EXPECT_TRUE (t.fixedDuration);
    // One beat at 90 bpm is 60 / 90 s, and x 48000 that gives 32000 samples.
    EXPECT_DOUBLE_EQ (t.durationSamples, 32000.0);
    // Channel 17 clamps down to 16, and further on channel 0 clamps up to 1.
    EXPECT_EQ (t.outChannel, 16);
    EXPECT_EQ (t.velMode, toInt (VelocityMode::Curve));
    EXPECT_EQ (t.strumDir, toInt (StrumDirection::Random));

    p.values[indexOf (ParamIndex::durMode)] = static_cast<float> (toInt (DurationMode::Held));
    p.values[indexOf (ParamIndex::outChannel)] = 0.0f;
    const auto held = playTimingFrom (p, 90.0, 48000.0);
    EXPECT_FALSE (held.fixedDuration);
    EXPECT_EQ (held.outChannel, 1);
}
