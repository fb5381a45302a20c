/*
 * Exercises PreviewSynth through its public fields and its prepare, setLevel, handleMidi, render
 * and reset calls, driving it with hand-built three-byte MIDI messages and checking both internal
 * state and rendered samples. Small helpers build messages, render event-free blocks and summarise
 * buffers. Most tests build a fresh synth and call prepare before sending MIDI, because the
 * expected rates, ramp lengths and envelope steps come from prepare. Events passed to render carry
 * a sample offset within the block, so tests that split time into blocks rebase each absolute
 * position to the block's start. The last test runs a per-sample ReferenceSynth beside the real
 * one over one timeline and requires their samples and voice slots to agree.
 */
#include "PreviewSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using marivel::PreviewSynth;
using marivel::PreviewVoice;

namespace
{
struct Midi
{
    uint8_t bytes[3];
};

// The channel is ORed into the low nibble of status 0x90, so channel 3 gives 0x93.
Midi noteOnMsg (int note, int velocity, int channel = 0)
{
    return { { static_cast<uint8_t> (0x90 | channel), static_cast<uint8_t> (note), static_cast<uint8_t> (velocity) } };
}

// Carries a release velocity of 0; the tests check only which voice it releases.
Midi noteOffMsg (int note, int channel = 0)
{
    return { { static_cast<uint8_t> (0x80 | channel), static_cast<uint8_t> (note), 0 } };
}

// Control change on status 0xB0; the tests use numbers 7, 64, 120 and 123.
Midi controllerMsg (int number, int value, int channel = 0)
{
    return { { static_cast<uint8_t> (0xB0 | channel), static_cast<uint8_t> (number), static_cast<uint8_t> (value) } };
}

// Passes a length of 3, so the whole message reaches handleMidi in one call.
void send (PreviewSynth& synth, const Midi& m)
{
    synth.handleMidi (m.bytes, 3);
}

// Renders n samples in one go (no events) and returns the left and right channels.
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// render takes the level itself, so passing a new value here starts a glide even without setLevel,
// which LevelFromAndToSilenceStaysFinite relies on.
Stereo renderStereo (PreviewSynth& synth, int n, float levelDb = -12.0f)
{
    Stereo out { std::vector<float> (static_cast<size_t> (n), 0.0f),
                 std::vector<float> (static_cast<size_t> (n), 0.0f) };
    synth.render (out.left.data(), out.right.data(), n, nullptr, 0, levelDb);
    return out;
}

bool allFinite (const std::vector<float>& xs)
{
    for (float x : xs)
        if (! std::isfinite (x))
            return false;
    return true;
}

float peak (const std::vector<float>& xs)
{
    float p = 0.0f;
    for (float x : xs)
        p = std::max (p, std::abs (x));
    return p;
}

float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // A size mismatch starts the result at infinity, so any bound checked against it fails instead
    // of comparing only the common prefix.
    float d = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

// Stage 0 marks a free voice, as the release and reset tests show.
int activeVoices (const PreviewSynth& synth)
{
    int n = 0;
    for (const auto& v : synth.voices)
        n += v.stage != 0 ? 1 : 0;
    return n;
}

// Phase is a fraction of a cycle; every voice, free or sounding, must stay within [0, 1).
void expectPhasesInCycle (const PreviewSynth& synth)
{
    for (const auto& v : synth.voices)
    {
        EXPECT_GE (v.phase, 0.0f);
        EXPECT_LT (v.phase, 1.0f);
    }
}

// Upper bound of the output clipper: tanh (x * 1.2) / 1.2 cannot exceed 1 / 1.2, about 0.833, for
// any x.
const float softClipCeiling = 1.0f / 1.2f;
} // namespace

// Before prepare: free voices with pan 0.7 on both sides, 48 kHz, no attack step, and a 0.25 gain
// with no glide running.
TEST (PreviewSynth, ConstructionDefaults)
{
    PreviewSynth synth;
    for (const auto& v : synth.voices)
    {
        EXPECT_EQ (v.note, -1);
        EXPECT_EQ (v.stage, 0);
        EXPECT_EQ (v.phase, 0.0f);
        EXPECT_EQ (v.level, 0.0f);
        EXPECT_EQ (v.panLeft, 0.7f);
        EXPECT_EQ (v.panRight, 0.7f);
        EXPECT_EQ (v.age, 0u);
    }
    EXPECT_EQ (synth.renderRate, 48000.0f);
    EXPECT_EQ (synth.attackStep, 0.0f);
    EXPECT_EQ (synth.filterFactor, 0.5f);
    EXPECT_EQ (synth.currentGain, 0.25f);
    EXPECT_EQ (synth.targetGain, 0.25f);
    EXPECT_EQ (synth.rampLength, 0);
    EXPECT_EQ (synth.voiceCounter, 0u);
}

TEST (PreviewSynth, PrepareDerivesRatesAndFloorsAt8k)
{
    struct Case
    {
        double rate;
        float renderRate;
        int rampLength;
    };
    // renderRate is floored at 8000 Hz, but rampLength is 30 ms of the requested rate: 48000 *
    // 0.03 = 1440 and 4000 * 0.03 = 120 while rendering runs at 8000; zero and NaN give no ramp.
    const Case cases[] = {
        { 48000.0, 48000.0f, 1440 }, { 44100.0, 44100.0f, 1323 },
        { 8000.0, 8000.0f, 240 },    { 4000.0, 8000.0f, 120 }, // the glide follows the real rate
        { 0.0, 8000.0f, 0 },         { std::numeric_limits<double>::quiet_NaN(), 8000.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PreviewSynth synth;
        synth.prepare (c.rate);
        EXPECT_EQ (synth.renderRate, c.renderRate);
        EXPECT_EQ (synth.rampLength, c.rampLength);
        // Attack lasts 4 ms: at 48 kHz the step is 1 / 192, so level climbs from 0 to 1 in 192
        // samples.
        EXPECT_NEAR (synth.attackStep, 1.0f / (c.renderRate * 0.004f), 1e-9f);
        // One-pole low-pass coefficient for a 3200 Hz corner, taken from the floored render rate.
        EXPECT_NEAR (synth.filterFactor, 1.0f - std::exp (-2.0f * 3.14159265f * 3200.0f / c.renderRate), 1e-5f);
        EXPECT_EQ (synth.currentGain, synth.targetGain);
    }
}

TEST (PreviewSynth, PanFollowsPitch)
{
    struct Case
    {
        int note;
        float left;
        float right;
    };
    // Pan position is clamp ((note - 60) / 72 + 0.5, 0, 1) times pi / 2, cos for left and sin for
    // right: note 60 gives pi / 4 and 0.7071 each, note 96 gives 1 and fully right, note 24 gives
    // 0 and fully left.
    const Case cases[] = {
        { 60, 0.70710678f, 0.70710678f },
        { 96, 0.0f, 1.0f },
        { 24, 1.0f, 0.0f },
        { 127, 0.0f, 1.0f }, // beyond the ends the pan stays clamped
        { 0, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        PreviewSynth synth;
        synth.prepare (48000.0);
        send (synth, noteOnMsg (c.note, 100));
        // On a fresh synth the first note-on takes voice 0, the first free one.
        EXPECT_NEAR (synth.voices[0].panLeft, c.left, 1e-6f);
        EXPECT_NEAR (synth.voices[0].panRight, c.right, 1e-6f);
    }
}

TEST (PreviewSynth, VelocityGain)
{
    struct Case
    {
        int velocity;
        float gain;
    };
    // Gain is velocity * 0.75 / 127 + 0.25: 127 gives 1.0, 1 gives 0.2559, and 64 gives 0.378 +
    // 0.25 = 0.6280, so the softest note keeps a quarter of full gain.
    const Case cases[] = { { 127, 1.0f }, { 1, 0.2559f }, { 64, 0.6280f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        PreviewSynth synth;
        synth.prepare (48000.0);
        send (synth, noteOnMsg (60, c.velocity));
        EXPECT_NEAR (synth.voices[0].gain, c.gain, 1e-4f);
        // Stage 1 is the attack.
        EXPECT_EQ (synth.voices[0].stage, 1);
        EXPECT_EQ (synth.voices[0].note, 60);
    }
}

TEST (PreviewSynth, PitchIncrementPerNote)
{
    PreviewSynth synth;
    synth.prepare (44100.0);
    send (synth, noteOnMsg (69, 100));
    send (synth, noteOnMsg (81, 100));
    // Increment is cycles per sample: 440 Hz at note 69, doubling every 12 notes, so note 81 is
    // 880 / 44100.
    EXPECT_NEAR (synth.voices[0].phaseIncrement, 440.0f / 44100.0f, 1e-9f);
    EXPECT_NEAR (synth.voices[1].phaseIncrement, 880.0f / 44100.0f, 1e-9f);
}

TEST (PreviewSynth, DefaultLevelGlidesTo0251Over30ms)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    synth.setLevel (-12.0f);
    // 10^(-12 / 20) is about 0.2512, which differs from the default 0.25, so setLevel starts a
    // 1440-sample glide even though the gains are close.
    EXPECT_NEAR (synth.targetGain, 0.2512f, 1e-4f);
    EXPECT_EQ (synth.rampRemaining, 1440);

    // Passing the same level to render does not restart the glide, so one sample is left after
    // 1439.
    renderStereo (synth, 1439, -12.0f);
    EXPECT_EQ (synth.rampRemaining, 1);
    renderStereo (synth, 1, -12.0f);
    // The last step lands exactly on the target rather than multiplying once more, so no rounding
    // residue remains.
    EXPECT_EQ (synth.rampRemaining, 0);
    EXPECT_EQ (synth.currentGain, synth.targetGain);
}

TEST (PreviewSynth, GlideIsGeometric)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    // The default glide from 0.25 to 1 takes 1440 samples, so 2000 samples end it exactly on 1.
    renderStereo (synth, 2000, 0.0f); // settle at gain 1
    ASSERT_EQ (synth.currentGain, 1.0f);

    // Each sample multiplies by exp ((ln target - ln current) / 1440), so after 720 steps the gain
    // is the geometric mean of 1 and 0.0631, which is 0.251, -12 dB.
    synth.setLevel (-24.0f);
    renderStereo (synth, 720, -24.0f);
    // Halfway through in samples is halfway in decibels: -12 dB.
    EXPECT_NEAR (synth.currentGain, std::pow (10.0f, -12.0f / 20.0f), 1e-3f);
    renderStereo (synth, 720, -24.0f);
    EXPECT_EQ (synth.currentGain, synth.targetGain);
}

TEST (PreviewSynth, LevelFromAndToSilenceStaysFinite)
{
    // All three must end on a target of exactly 0, so -100 dB and lower count as silence rather
    // than a tiny gain such as 1e-5.
    const float silences[] = { -std::numeric_limits<float>::infinity(), -100.0f, -300.0f };
    for (float silence : silences)
    {
        SCOPED_TRACE (silence);
        PreviewSynth synth;
        synth.prepare (48000.0);
        // Sixteen full-velocity notes fill every voice, so a non-finite gain reaches the output.
        for (int note = 48; note < 64; ++note)
            send (synth, noteOnMsg (note, 127));

        const float sequence[] = { silence, 0.0f, silence, -36.0f, silence };
        for (float level : sequence)
        {
            // 2048 samples outlast the 1440-sample glide, so each level is reached before the next
            // starts.
            auto out = renderStereo (synth, 2048, level);
            EXPECT_TRUE (allFinite (out.left));
            EXPECT_TRUE (allFinite (out.right));
            EXPECT_TRUE (std::isfinite (synth.currentGain));
            EXPECT_TRUE (std::isfinite (synth.rampFactor));
            EXPECT_EQ (synth.currentGain, synth.targetGain); // each glide has ended on its target
        }
        EXPECT_EQ (synth.targetGain, 0.0f);
    }
}

TEST (PreviewSynth, FadeInFromSilenceRisesSteadily)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    renderStereo (synth, 2000, -std::numeric_limits<float>::infinity());
    ASSERT_EQ (synth.currentGain, 0.0f);

    // The glide starts at 0, where a constant per-sample ratio would keep it at 0, yet the gain
    // must rise on every one of the 1440 samples and end exactly at 1.
    synth.setLevel (0.0f);
    float previous = 0.0f;
    for (int i = 0; i < 1440; ++i)
    {
        renderStereo (synth, 1, 0.0f);
        EXPECT_GT (synth.currentGain, previous);
        previous = synth.currentGain;
    }
    EXPECT_EQ (synth.currentGain, 1.0f);
}

TEST (PreviewSynth, NoNanOrInfAtAnyLevel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Silence, the -100 dB edge and just above it, boosts up to 400 dB, infinity and NaN, ending
    // on -12 dB so the synth must still render after NaN.
    const float levels[] = {
        -inf, -200.0f, -100.0f, -99.9f, -36.0f, -12.0f, 0.0f, 6.0f, 24.0f, 400.0f, inf, nan, -12.0f
    };

    PreviewSynth synth;
    synth.prepare (48000.0);
    // Notes 20 to 116 in steps of 6 are 17 note-ons, so one of them steals a voice.
    for (int note = 20; note < 120; note += 6)
        send (synth, noteOnMsg (note, 127));
    for (float level : levels)
    {
        SCOPED_TRACE (level);
        auto out = renderStereo (synth, 2048, level);
        EXPECT_TRUE (allFinite (out.left));
        EXPECT_TRUE (allFinite (out.right));
        // Even at +inf or 400 dB the clipper holds peaks at or under 1 / 1.2.
        EXPECT_LE (peak (out.left), softClipCeiling);
        EXPECT_LE (peak (out.right), softClipCeiling);
    }
}

TEST (PreviewSynth, SeventeenthNoteStealsTheOldest)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    // Voices 0 to 15 take notes 40 to 55 with ages 1 to 16 from the shared counter.
    for (int i = 0; i < 16; ++i)
        send (synth, noteOnMsg (40 + i, 100));
    EXPECT_EQ (activeVoices (synth), 16);

    // No voice is free, so the lowest age, voice 0 at 1, is stolen and given the next count, 17.
    send (synth, noteOnMsg (90, 100));
    EXPECT_EQ (synth.voices[0].note, 90);
    EXPECT_EQ (synth.voices[0].age, 17u);

    // Re-striking voice 1's note makes voice 2 the oldest.
    send (synth, noteOnMsg (41, 100));
    // Note 41 stays on voice 1 with new age 18, leaving voice 2 at age 3 as the oldest, so note 91
    // takes it.
    send (synth, noteOnMsg (91, 100));
    EXPECT_EQ (synth.voices[1].note, 41);
    EXPECT_EQ (synth.voices[2].note, 91);
}

TEST (PreviewSynth, SameNoteTwiceKeepsOneVoiceAndAttacksFromItsLevel)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    send (synth, noteOnMsg (64, 100));
    // The attack is 4 ms, so at 100 ms the voice is in stage 2, decaying toward 0.55.
    renderStereo (synth, 4800); // 100 ms: past the attack, decaying
    const PreviewVoice before = synth.voices[0];
    ASSERT_EQ (before.stage, 2);

    // A note-on for a sounding note reuses its voice: phase and level carry over so the wave does
    // not jump, while the stage returns to attack and the age is renewed.
    send (synth, noteOnMsg (64, 50));
    EXPECT_EQ (activeVoices (synth), 1);
    EXPECT_EQ (synth.voices[0].stage, 1);
    EXPECT_EQ (synth.voices[0].level, before.level);
    EXPECT_EQ (synth.voices[0].phase, before.phase);
    EXPECT_GT (synth.voices[0].age, before.age);

    renderStereo (synth, 1);
    // The attack resumes from the carried level instead of 0.
    EXPECT_FLOAT_EQ (synth.voices[0].level, before.level + synth.attackStep);
}

TEST (PreviewSynth, ReleasedVoiceIsFreedAbout1point4SecondsLater)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    send (synth, noteOnMsg (60, 100));
    // Three seconds with a 0.45 s decay time constant leave about 0.45 * exp (-6.7), near 0.0006,
    // above the 0.55 sustain, inside the 1e-3 check.
    renderStereo (synth, 3 * 48000);
    ASSERT_NEAR (synth.voices[0].level, 0.55f, 1e-3f);

    send (synth, noteOffMsg (60));
    EXPECT_EQ (synth.voices[0].stage, 3);
    int samples = 0;
    // Capped at 3 s so a voice that never frees still ends the loop.
    while (synth.voices[0].stage != 0 && samples < 3 * 48000)
    {
        renderStereo (synth, 1);
        ++samples;
    }
    // 0.16 s time constant from 0.55 down to 0.0001: 0.16 * ln (5500) = 1.38 s.
    EXPECT_NEAR (samples / 48000.0, 1.38, 0.02);
    // A freed voice returns to note -1 and level 0, as after construction.
    EXPECT_EQ (synth.voices[0].note, -1);
    EXPECT_EQ (synth.voices[0].level, 0.0f);
}

TEST (PreviewSynth, NoteOffFormsAndIgnoredMessages)
{
    struct Case
    {
        Midi message;
        bool releases;
    };
    // Release comes from note-off on any channel and note-on with velocity 0; another note, volume
    // and sustain controllers, pitch bend and a note byte above 127 must leave the attack running.
    const Case cases[] = {
        { noteOffMsg (60), true },           { noteOffMsg (60, 9), true }, // channel ignored
        { noteOnMsg (60, 0, 3), true },                                    // note-on with velocity 0
        { noteOffMsg (61), false },                                        // another note
        { controllerMsg (7, 0), false },                                   // volume
        { controllerMsg (64, 0), false },                                  // sustain pedal
        { { { 0xE0, 0x00, 0x40 } }, false },                               // pitch bend
        { { { 0x90, 0x80, 0x40 } }, false },                               // malformed data byte
    };
    for (const auto& c : cases)
    {
        PreviewSynth synth;
        synth.prepare (48000.0);
        send (synth, noteOnMsg (60, 100));
        send (synth, c.message);
        // Stage 3 is release; the message bytes go into the failure text.
        EXPECT_EQ (synth.voices[0].stage, c.releases ? 3 : 1)
            << int (c.message.bytes[0]) << " " << int (c.message.bytes[1]);
    }

    PreviewSynth synth;
    synth.prepare (48000.0);
    const uint8_t shortMessage[] = { 0x90, 60 };
    // A two-byte message and a null buffer of length 3 are both ignored, so no voice starts.
    synth.handleMidi (shortMessage, 2);
    synth.handleMidi (nullptr, 3);
    EXPECT_EQ (activeVoices (synth), 0);
}

TEST (PreviewSynth, AllNotesOffAndAllSoundOffReleaseEveryVoice)
{
    // All Sound Off (120) and All Notes Off (123), on channel 0 and on other channels.
    const Midi messages[] = { controllerMsg (123, 0), controllerMsg (120, 0), controllerMsg (123, 0, 15),
                              controllerMsg (120, 0, 5) };
    for (const auto& m : messages)
    {
        PreviewSynth synth;
        synth.prepare (48000.0);
        // Each note is on its own channel 0 to 4, so the controller's channel matches at most one,
        // yet all five must release.
        for (int i = 0; i < 5; ++i)
            send (synth, noteOnMsg (50 + i, 100, i));
        send (synth, m);
        // Only sounding voices enter release; free voices 5 to 15 stay at stage 0.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (synth.voices[i].stage, i < 5 ? 3 : 0);
    }
}

TEST (PreviewSynth, MonoBusCarriesBothSidesWithinFullScale)
{
    // Loudest case: every voice at full velocity, spread over the keyboard, at the top level.
    std::vector<Midi> chord;
    // Notes 24 to 99 in steps of 5 at velocity 127, later rendered at +24 dB.
    for (int i = 0; i < 16; ++i)
        chord.push_back (noteOnMsg (24 + i * 5, 127));
    std::vector<PreviewSynth::Event> events;
    for (const auto& m : chord)
        events.push_back ({ 0, m.bytes, 3 });

    PreviewSynth stereo;
    PreviewSynth mono;
    stereo.prepare (48000.0);
    mono.prepare (48000.0);
    const int n = 4800;
    std::vector<float> left (n, 0.0f), right (n, 0.0f), single (n, 0.0f);
    stereo.render (left.data(), right.data(), n, events.data(), static_cast<int> (events.size()), 24.0f);
    // A null right buffer selects mono: each sample must equal the mean of the stereo channels
    // exactly.
    mono.render (single.data(), nullptr, n, events.data(), static_cast<int> (events.size()), 24.0f);

    for (int i = 0; i < n; ++i)
        ASSERT_EQ (single[static_cast<size_t> (i)],
                   0.5f * (left[static_cast<size_t> (i)] + right[static_cast<size_t> (i)]))
            << i;
    EXPECT_LE (peak (single), 1.0f);
    EXPECT_GT (peak (single), 0.5f); // driven into the clipper, so the bound is really tested
}

TEST (PreviewSynth, EventsApplyAtTheirOwnSamplePositions)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    const Midi on = noteOnMsg (69, 100);
    const PreviewSynth::Event events[] = { { 100, on.bytes, 3 } };
    std::vector<float> left (256, 0.0f), right (256, 0.0f);
    // The note-on sits at offset 100, so nothing plays before sample 100.
    synth.render (left.data(), right.data(), 256, events, 1, -12.0f);

    for (int i = 0; i <= 100; ++i) // the voice's first sample starts at phase 0, hence silent
        ASSERT_EQ (left[static_cast<size_t> (i)], 0.0f) << i;
    // By sample 101 the phase has advanced, so both channels carry sound.
    EXPECT_NE (left[101], 0.0f);
    EXPECT_NE (right[101], 0.0f);
}

TEST (PreviewSynth, EventPositionsAreClampedIntoTheBlock)
{
    const Midi on = noteOnMsg (69, 100);
    const Midi off = noteOffMsg (69);

    // Before the block: applied at sample 0, like an event at 0.
    PreviewSynth early;
    PreviewSynth atZero;
    early.prepare (48000.0);
    atZero.prepare (48000.0);
    // Offset -50 must give a buffer identical to offset 0.
    const PreviewSynth::Event before[] = { { -50, on.bytes, 3 } };
    const PreviewSynth::Event zero[] = { { 0, on.bytes, 3 } };
    std::vector<float> a (64, 0.0f), b (64, 0.0f);
    early.render (a.data(), nullptr, 64, before, 1, -12.0f);
    atZero.render (b.data(), nullptr, 64, zero, 1, -12.0f);
    EXPECT_EQ (a, b);

    // Past the end, and out of order: applied at the end, nothing rendered twice.
    PreviewSynth late;
    late.prepare (48000.0);
    // The note-on at 500 is clamped to the block end, 64, and the later note-off at 10 is not
    // moved back before it: no sample follows the note-on, so the buffer stays silent, and the off
    // still leaves voice 0 in release.
    const PreviewSynth::Event after[] = { { 500, on.bytes, 3 }, { 10, off.bytes, 3 } };
    std::vector<float> c (64, 0.0f);
    late.render (c.data(), nullptr, 64, after, 2, -12.0f);
    EXPECT_EQ (peak (c), 0.0f);
    EXPECT_EQ (late.voices[0].stage, 3);
}

TEST (PreviewSynth, BlockSizeDoesNotChangeTheOutput)
{
    // One sequence of timed events, rendered whole and in blocks of several sizes.
    const Midi on1 = noteOnMsg (60, 90), on2 = noteOnMsg (67, 110), off1 = noteOffMsg (60),
               panic = controllerMsg (123, 0);
    struct Timed
    {
        int position;
        const Midi* message;
    };
    // Positions are absolute samples over the 6000-sample run; the last event is All Notes Off.
    const Timed timeline[] = { { 3, &on1 }, { 700, &on2 }, { 2100, &off1 }, { 5000, &panic } };
    const int total = 6000;

    auto renderInBlocks = [&] (int blockSize) {
        PreviewSynth synth;
        synth.prepare (44100.0);
        std::vector<float> left (total, 0.0f), right (total, 0.0f);
        // Each block takes only events inside it, rebased to its start, so every event keeps the
        // same absolute time whatever the block size.
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            std::vector<PreviewSynth::Event> events;
            for (const auto& t : timeline)
                if (t.position >= start && t.position < start + n)
                    events.push_back ({ t.position - start, t.message->bytes, 3 });
            // -6 dB on every call: only the first starts a glide, from 0.25 to about 0.501,
            // lasting 1323 samples at 44.1 kHz and so crossing many block boundaries.
            synth.render (left.data() + start, right.data() + start, n, events.data(), static_cast<int> (events.size()),
                          -6.0f);
        }
        return Stereo { left, right };
    };

    // Equal up to rounding: the oscillators are re-aimed at their phase at each call.
    const Stereo whole = renderInBlocks (total);
    // Guards against two silent outputs matching trivially.
    EXPECT_GT (peak (whole.left), 0.01f);
    // Size 1 gives each sample its own call; 4096 leaves a final block of 1904.
    for (int blockSize : { 1, 7, 64, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        const Stereo split = renderInBlocks (blockSize);
        EXPECT_LT (maxDifference (split.left, whole.left), 1e-5f);
        EXPECT_LT (maxDifference (split.right, whole.right), 1e-5f);
    }
}

TEST (PreviewSynth, EverySampleRateStaysFiniteAndWrapsPhase)
{
    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int blockSize : { 1, 33, 512, 2048 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, block " + std::to_string (blockSize));
            PreviewSynth synth;
            synth.prepare (rate);
            // Highest notes: at 8 kHz note 127 advances more than one cycle per sample.
            for (int note : { 127, 126, 120, 108, 96, 69, 21, 0 })
                send (synth, noteOnMsg (note, 127));
            // 0.1 s per case; the block loop rounds up, so the last block may run past it.
            const int total = static_cast<int> (rate * 0.1);
            for (int done = 0; done < total; done += blockSize)
            {
                auto out = renderStereo (synth, blockSize, 0.0f);
                ASSERT_TRUE (allFinite (out.left));
                ASSERT_TRUE (allFinite (out.right));
                ASSERT_LE (peak (out.left), softClipCeiling);
                // Note 127 at 8 kHz is about 12544 Hz, 1.57 cycles per sample, so a wrap must
                // remove whole cycles for the phase to stay in [0, 1).
                expectPhasesInCycle (synth);
            }
        }
    }
}

TEST (PreviewSynth, A4HasItsPitchAndLoudness)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        PreviewSynth synth;
        synth.prepare (rate);
        const int second = static_cast<int> (rate);
        // The -12 dB glide from 0.25 settles within 30 ms of this second.
        renderStereo (synth, second); // let the level glide settle
        send (synth, noteOnMsg (69, 100));
        // Three seconds is about 6.7 decay time constants, leaving the level within 0.001 of 0.55.
        renderStereo (synth, 3 * second); // attack and decay reach the sustain level
        const Stereo out = renderStereo (synth, second);

        // The overtones never add zero crossings (the wave is sin t times a positive factor).
        int rising = 0;
        // Rising crossings over one second on the right channel, the louder side for note 69; 440
        // Hz gives 440, give or take one at the edges.
        for (int i = 1; i < second; ++i)
            rising +=
                (out.right[static_cast<size_t> (i - 1)] < 0.0f && out.right[static_cast<size_t> (i)] >= 0.0f) ? 1 : 0;
        EXPECT_NEAR (rising, 440, 1);

        // Wave RMS sqrt ((1 + 0.22^2 + 0.07^2) / 2), sustain 0.55, velocity gain, pan, level and 0.22 output factor.
        const double waveRms = std::sqrt ((1.0 + 0.22 * 0.22 + 0.07 * 0.07) / 2.0);
        // Velocity 100 gives 100 * 0.75 / 127 + 0.25, about 0.8406.
        const double velocityGain = 100.0 * 0.75 / 127.0 + 0.25;
        // Note 69's pan position is 9 / 72 + 0.5 = 0.625, an angle near 0.982 rad, so cos is about
        // 0.556 left and sin about 0.831 right.
        const double angle = (9.0 / 72.0 + 0.5) * 1.5707963;
        const double outputGain = std::pow (10.0, -12.0 / 20.0) * 0.22;
        auto rms = [] (const std::vector<float>& xs) {
            double sum = 0.0;
            for (float x : xs)
                sum += double (x) * x;
            return std::sqrt (sum / double (xs.size()));
        };
        // Wave RMS about 0.726 and output gain about 0.0553 make the base near 0.0185, so left
        // should measure about 0.0103 and right about 0.0154, each within 5%.
        const double base = waveRms * 0.55 * velocityGain * outputGain;
        EXPECT_NEAR (rms (out.left), base * std::cos (angle), base * 0.05);
        EXPECT_NEAR (rms (out.right), base * std::sin (angle), base * 0.05);
    }
}

TEST (PreviewSynth, ResetSilencesVoicesAndFilter)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    send (synth, noteOnMsg (60, 100));
    renderStereo (synth, 512);
    // reset frees every voice and clears the filter memory, so with no new notes the next block is
    // exactly zero.
    synth.reset();
    EXPECT_EQ (activeVoices (synth), 0);
    EXPECT_EQ (synth.filterLeft, 0.0f);
    EXPECT_EQ (synth.filterRight, 0.0f);
    const Stereo out = renderStereo (synth, 512);
    EXPECT_EQ (peak (out.left), 0.0f);
    EXPECT_EQ (peak (out.right), 0.0f);
}

TEST (PreviewSynth, SilentTailSettlesToExactZero)
{
    PreviewSynth synth;
    synth.prepare (48000.0);
    send (synth, noteOnMsg (60, 100));
    renderStereo (synth, 4800);
    send (synth, noteOffMsg (60));
    // Three seconds exceeds the release, which from any level up to 1 takes under 0.16 * ln
    // (10000), about 1.5 s, so only the filter tail must then settle.
    renderStereo (synth, 3 * 48000);
    EXPECT_EQ (activeVoices (synth), 0);
    EXPECT_EQ (synth.filterLeft, 0.0f); // no denormal residue left to grind on
    EXPECT_EQ (synth.filterRight, 0.0f);
}

namespace
{
// The synthesiser written the plain way: every voice every sample, three library
// sines, one step at a time. The real one must sound the same.
struct ReferenceSynth
{
    // Same voice type as the real synth, so fields and defaults match and compare directly.
    PreviewVoice voices[16];
    float rate = 48000.0f;
    float filterL = 0.0f, filterR = 0.0f;
    // Incremented before each assignment, so the first note gets age 1.
    uint32_t counter = 0;
    // Gain now, gain aimed at, and the per-sample ratio between them.
    float current = 0.25f, target = 0.25f, factor = 0.0f;
    // Glide samples left, and the glide length, which the test sets from the rate before use.
    int remaining = 0, length = 1440;

    void setLevel (float db)
    {
        const float t = std::pow (10.0f, db / 20.0f);
        // An unchanged target returns early, so passing one level every block does not restart the
        // glide.
        if (t == target)
            return;
        target = t;
        remaining = length;
        // The length-th root of target / current, via logarithms; both gains must be above zero,
        // which the timeline's levels keep.
        factor = std::exp ((std::log (t) - std::log (current)) / float (length));
    }

    void midi (const Midi& m)
    {
        // Dropping the channel nibble makes every channel act alike.
        const int status = m.bytes[0] & 0xF0, number = m.bytes[1], value = m.bytes[2];
        if (status == 0x90 && value > 0)
        {
            // Voice choice: a sounding voice already on this note (the last such index), else the
            // lowest-numbered free voice, else the lowest age.
            int chosen = -1;
            for (int i = 0; i < 16; ++i)
                if (voices[i].stage != 0 && voices[i].note == number)
                    chosen = i;
            for (int i = 0; i < 16 && chosen < 0; ++i)
                if (voices[i].stage == 0)
                    chosen = i;
            if (chosen < 0)
            {
                chosen = 0;
                for (int i = 1; i < 16; ++i)
                    if (voices[i].age < voices[chosen].age)
                        chosen = i;
            }
            auto& v = voices[chosen];
            v.note = number;
            v.stage = 1;
            v.phaseIncrement = float (440.0 * std::pow (2.0, (number - 69) / 12.0)) / rate;
            v.gain = float (value) * 0.75f / 127.0f + 0.25f;
            // pi / 2 times the clamped pan position.
            const double a = std::clamp ((number - 60) / 72.0 + 0.5, 0.0, 1.0) * 1.5707963267948966;
            v.panLeft = float (std::cos (a));
            v.panRight = float (std::sin (a));
            // Every note-on renews the age, so a re-struck note counts as newest for stealing.
            v.age = ++counter;
        }
        else if (status == 0x80 || status == 0x90)
        {
            for (auto& v : voices)
                if (v.note == number && v.stage != 0 && v.stage != 3)
                    v.stage = 3;
        }
        else if (status == 0xB0 && (number == 120 || number == 123))
        {
            // Both controllers release every sounding voice; the value byte is not checked.
            for (auto& v : voices)
                if (v.stage != 0)
                    v.stage = 3;
        }
    }

    // Per voice: step the envelope, take the wave at the current phase, then advance the phase;
    // afterwards glide the gain, filter and clip the mix.
    void sample (float& left, float& right)
    {
        const double twoPi = 6.283185307179586;
        float sumL = 0.0f, sumR = 0.0f;
        for (auto& v : voices)
        {
            if (v.stage == 0)
                continue;
            // Attack adds 1 / (rate * 0.004) per sample and on reaching 1 clamps and moves to
            // decay, which approaches 0.55 with a 0.45 s time constant.
            if (v.stage == 1 && (v.level += 1.0f / (rate * 0.004f)) >= 1.0f)
            {
                v.level = 1.0f;
                v.stage = 2;
            }
            else if (v.stage == 2)
                v.level = (v.level - 0.55f) * std::exp (-1.0f / (rate * 0.45f)) + 0.55f;
            else if (v.stage == 3 && (v.level *= std::exp (-1.0f / (rate * 0.16f))) < 0.0001f)
            {
                // Release multiplies by exp (-1 / (rate * 0.16)) each sample and frees the voice
                // once below 0.0001.
                v.stage = 0;
                v.note = -1;
                v.level = 0.0f;
            }
            // The wave uses the phase before this sample's advance, so a new voice's first sample
            // is sin 0 = 0, while its level already includes this sample's step.
            const double p = v.phase;
            const float w =
                float (std::sin (twoPi * p) + 0.22 * std::sin (2.0 * twoPi * p) + 0.07 * std::sin (3.0 * twoPi * p));
            v.phase += v.phaseIncrement;
            // floor removes whole cycles, so increments above one cycle still wrap into [0, 1).
            if (v.phase >= 1.0f)
                v.phase -= std::floor (v.phase);
            const float s = w * v.level * v.gain;
            sumL += s * v.panLeft;
            sumR += s * v.panRight;
        }
        // Decrementing first makes the last glide sample set current to target exactly.
        float g = target;
        if (remaining > 0)
            g = current = (--remaining > 0) ? current * factor : target;
        // 20106.193 is 2 * pi * 3200, the 3200 Hz filter corner.
        const float ff = 1.0f - std::exp (-20106.193f / rate);
        filterL += (sumL - filterL) * ff;
        filterR += (sumR - filterR) * ff;
        // Output factor 0.22, then the tanh clipper scaled by 1.2, which caps the result at 1 /
        // 1.2.
        left = std::tanh (filterL * g * 0.22f * 1.2f) / 1.2f;
        right = std::tanh (filterR * g * 0.22f * 1.2f) / 1.2f;
    }
};
} // namespace

TEST (PreviewSynth, SoundsLikeThePlainPerSampleSynthesiser)
{
    // Notes up to the top of the keyboard, a re-strike, steals, releases, a panic and
    // level glides, over 24 blocks of 512; at 8 kHz the top notes advance more than a cycle per sample.
    struct Timed
    {
        int position;
        Midi message;
    };
    std::vector<Timed> timeline;
    // Seventeen note-ons 301 samples apart, notes 30 to 110 in steps of 5 and velocities 20 to
    // 116; the seventeenth, at 4853, finds every voice busy and steals.
    for (int i = 0; i < 17; ++i)
        timeline.push_back ({ 37 + i * 301, noteOnMsg (30 + i * 5, 20 + i * 6) });
    // Note 35 was struck at sample 338.
    timeline.push_back ({ 3000, noteOnMsg (35, 127) }); // re-strike while sounding
    timeline.push_back ({ 5200, noteOnMsg (127, 90) });
    timeline.push_back ({ 5300, noteOnMsg (122, 90) });
    timeline.push_back ({ 6100, noteOffMsg (45) });
    // The channel is ignored, so this releases note 50.
    timeline.push_back ({ 6101, noteOffMsg (50, 4) });
    timeline.push_back ({ 9000, noteOnMsg (60, 0) });
    timeline.push_back ({ 11000, controllerMsg (123, 0, 2) });
    // stable_sort keeps equal positions in push order and merges the later pushes in by time.
    std::stable_sort (timeline.begin(), timeline.end(),
                      [] (const Timed& a, const Timed& b) { return a.position < b.position; });
    // Blocks 0 and 1 at -12 dB, 2 to 5 at -30 dB, and 6 onward at -3 dB via the min below; none is
    // silence.
    const float levelOfBlock[] = { -12.0f, -12.0f, -30.0f, -30.0f, -30.0f, -30.0f, -3.0f };

    for (double rate : { 8000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        PreviewSynth synth;
        synth.prepare (rate);
        ReferenceSynth reference;
        reference.rate = float (rate);
        // 30 ms: 1440 samples at 48 kHz, 240 at 8 kHz; must equal the real ramp length or the
        // gains drift apart.
        reference.length = int (rate * 0.03);
        ASSERT_EQ (reference.length, synth.rampLength);

        const int blockSize = 512;
        float worst = 0.0f;
        size_t next = 0;
        for (int block = 0; block < 24; ++block)
        {
            const int blockStart = block * blockSize;
            const float level = levelOfBlock[std::min (block, 6)];
            std::vector<PreviewSynth::Event> events;
            // Collects this block's events without moving next; the per-sample loop below consumes
            // exactly these, leaving next at the following block's first event.
            for (size_t k = next; k < timeline.size() && timeline[k].position < blockStart + blockSize; ++k)
                events.push_back ({ timeline[k].position - blockStart, timeline[k].message.bytes, 3 });

            std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);
            synth.render (left.data(), right.data(), blockSize, events.data(), static_cast<int> (events.size()), level);

            // The level is set once per block before its samples, as render receives it with the
            // block.
            reference.setLevel (level);
            for (int i = 0; i < blockSize; ++i)
            {
                // Events at this sample apply before it is computed, as render applies an event at
                // its offset.
                while (next < timeline.size() && timeline[next].position == blockStart + i)
                    reference.midi (timeline[next++].message);
                float l = 0.0f, r = 0.0f;
                reference.sample (l, r);
                worst = std::max ({ worst, std::abs (l - left[static_cast<size_t> (i)]),
                                    std::abs (r - right[static_cast<size_t> (i)]) });
            }
            // Notes and stages must match slot by slot, which also checks that allocation and
            // stealing pick the same index.
            for (int i = 0; i < 16; ++i)
            {
                EXPECT_EQ (synth.voices[i].note, reference.voices[i].note) << block << " " << i;
                EXPECT_EQ (synth.voices[i].stage, reference.voices[i].stage) << block << " " << i;
            }
        }
        // Allows only rounding-sized differences, not any change in which voice sounds or when.
        EXPECT_LT (worst, 2e-5f);
    }
}
