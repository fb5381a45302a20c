#include "PreviewSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marivel
{

namespace
{
constexpr float halfPi = 1.57079632679f;
constexpr float twoPi = 6.28318530718f;

// Levels at or below this are silence; it is also the quietest gain a glide
// starts from or heads to, so the glide's logarithms always stay finite.
constexpr float silenceDb = -100.0f;
constexpr float gainFloor = 1.0e-5f; // -100 dB
// Above this a level would overflow the gain; the parameter never goes near it.
constexpr float maxLevelDb = 24.0f;
// Rates beyond any real host; keeps rampLength well inside int range.
constexpr double maxSampleRate = 10.0e6;
// Filter states below this are flushed so a silent tail never runs on denormals.
constexpr float filterFlush = 1.0e-20f;
// Samples rendered per pass of the voices: each voice runs a whole chunk with its
// state in registers, then the chunk's sums go through the output stage.
constexpr int chunkSize = 64;

// The framework's float comparison with its default tolerances.
bool approximatelyEqual (float a, float b)
{
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::epsilon() * std::max (a, b) || diff < std::numeric_limits<float>::min();
}

struct SinCos
{
    float sine;
    float cosine;
};

// sin and cos of 2 pi phase for phase in [0, 1), by polynomials accurate to float precision.
inline SinCos sinCosOfCycle (float phase)
{
    // 2 pi phase = 2 pi x + pi; |x| is folded into [0, 1/4] so y lies in [0, pi/2].
    const float x = phase - 0.5f;
    const float ax = std::abs (x);
    const bool upperHalf = ax > 0.25f;
    const float y = (upperHalf ? 0.5f - ax : ax) * twoPi;
    const float y2 = y * y;
    const float sinY =
        y
        * (1.0f
           + y2
                 * (-1.0f / 6.0f
                    + y2
                          * (1.0f / 120.0f
                             + y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f + y2 * (-1.0f / 39916800.0f))))));
    const float cosY =
        1.0f
        + y2
              * (-0.5f
                 + y2
                       * (1.0f / 24.0f
                          + y2
                                * (-1.0f / 720.0f
                                   + y2 * (1.0f / 40320.0f + y2 * (-1.0f / 3628800.0f + y2 * (1.0f / 479001600.0f))))));
    return { x < 0.0f ? sinY : -sinY, upperHalf ? cosY : -cosY };
}

// sin t + 0.22 sin 2t + 0.07 sin 3t from sin t and cos t alone:
// sin 2t = 2 sin t cos t and sin 3t = 3 sin t - 4 sin^3 t.
inline float voiceWave (SinCos t)
{
    const float s = t.sine;
    return s * (1.21f + 0.44f * t.cosine - 0.28f * s * s);
}

float flushTiny (float x)
{
    return std::abs (x) < filterFlush ? 0.0f : x;
}
} // namespace

void PreviewSynth::prepare (double sampleRate)
{
    const double rate = std::isfinite (sampleRate) ? std::clamp (sampleRate, 0.0, maxSampleRate) : 0.0;
    renderRate = static_cast<float> (std::max (rate, 8000.0));
    const float r = renderRate;
    attackStep = 1.0f / (r * 0.004f);
    decayFactor = std::exp (-1.0f / (r * 0.45f));
    releaseFactor = std::exp (-1.0f / (r * 0.16f));
    filterFactor = 1.0f - std::exp (-20106.193f / r);
    rampLength = static_cast<int32_t> (std::floor (rate * 0.03));
    rampRemaining = 0;
    currentGain = targetGain;
    reset();
}

void PreviewSynth::reset()
{
    for (auto& v : voices)
        v = PreviewVoice {};
    filterLeft = 0.0f;
    filterRight = 0.0f;
}

void PreviewSynth::setLevel (float levelDb)
{
    const float target = levelDb > silenceDb ? std::pow (10.0f, std::min (levelDb, maxLevelDb) / 20.0f) : 0.0f;
    if (approximatelyEqual (target, targetGain))
        return;

    targetGain = target;
    if (rampLength > 0)
    {
        // Silence counts as the floor, so a fade from or to nothing is the same
        // geometric glide as any other; its last step lands exactly on the target.
        const float from = std::max (currentGain, gainFloor);
        const float to = std::max (target, gainFloor);
        currentGain = from;
        rampRemaining = rampLength;
        rampFactor = std::exp ((std::log (to) - std::log (from)) / static_cast<float> (rampLength));
    }
    else
    {
        currentGain = target;
        rampRemaining = 0;
    }
}

void PreviewSynth::handleMidi (const uint8_t* data, int size)
{
    if (data == nullptr || size < 3 || data[1] > 127 || data[2] > 127)
        return;

    const int status = data[0] & 0xF0;
    const int number = data[1];
    const int value = data[2];

    if (status == 0x90 && value > 0)
        noteOn (number, value);
    else if (status == 0x80 || status == 0x90)
        noteOff (number);
    else if (status == 0xB0 && (number == 120 || number == 123))
        releaseAll();
}

PreviewVoice& PreviewSynth::voiceForNoteOn (int note)
{
    PreviewVoice* holder = nullptr;
    for (auto& v : voices)
        if (v.stage != 0 && v.note == note)
            holder = &v;
    if (holder != nullptr)
        return *holder;

    for (auto& v : voices)
        if (v.stage == 0)
            return v;

    PreviewVoice* oldest = &voices[0];
    for (auto& v : voices)
        if (voiceCounter - v.age > voiceCounter - oldest->age) // unsigned: right across the counter's wrap
            oldest = &v;
    return *oldest;
}

void PreviewSynth::noteOn (int note, int velocity)
{
    // Phase and level carry on, so a re-struck or stolen voice attacks from where it was.
    PreviewVoice& v = voiceForNoteOn (note);
    v.note = note;
    v.stage = 1;
    const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    v.phaseIncrement = static_cast<float> (frequency) / renderRate;
    v.gain = static_cast<float> (velocity) * 0.75f / 127.0f + 0.25f;
    const float angle = std::clamp (static_cast<float> (note - 60) / 72.0f + 0.5f, 0.0f, 1.0f) * halfPi;
    v.panLeft = std::cos (angle);
    v.panRight = std::sin (angle);
    ++voiceCounter;
    v.age = voiceCounter;
}

void PreviewSynth::noteOff (int note)
{
    for (auto& v : voices)
        if (v.note == note && v.stage != 0 && v.stage != 3)
            v.stage = 3;
}

void PreviewSynth::releaseAll()
{
    for (auto& v : voices)
        if (v.stage != 0)
            v.stage = 3;
}

float PreviewSynth::nextGain()
{
    if (rampRemaining <= 0)
        return targetGain;
    --rampRemaining;
    currentGain = rampRemaining > 0 ? currentGain * rampFactor : targetGain;
    return currentGain;
}

void PreviewSynth::addVoice (PreviewVoice& v, float* sumL, float* sumR, int count) const
{
    // Locals, not fields: the sums are floats too and would otherwise alias the voice.
    int stage = v.stage;
    float level = v.level;
    float phase = v.phase;
    const float increment = v.phaseIncrement;
    const float gain = v.gain;
    const float panLeft = v.panLeft;
    const float panRight = v.panRight;

    // The wave's sine and cosine come from a phasor set from the phase at the start
    // of the chunk and rotated by the increment each sample: a few multiplies per
    // sample instead of polynomials, and too short-lived to drift audibly.
    SinCos rotor = sinCosOfCycle (phase);
    const SinCos step = sinCosOfCycle (increment - std::floor (increment));

    for (int i = 0; i < count && stage != 0; ++i)
    {
        if (stage == 1)
        {
            level += attackStep;
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = 2;
            }
        }
        else if (stage == 2)
        {
            level = (level - 0.55f) * decayFactor + 0.55f; // falls to the sustain level and holds
        }
        else if (stage == 3)
        {
            level *= releaseFactor;
            if (level < 0.0001f)
            {
                stage = 0;
                level = 0.0f;
            }
        }

        const float s = voiceWave (rotor) * level * gain;
        sumL[i] += s * panLeft;
        sumR[i] += s * panRight;

        rotor = { rotor.sine * step.cosine + rotor.cosine * step.sine,
                  rotor.cosine * step.cosine - rotor.sine * step.sine };
        phase += increment;
        if (phase >= 1.0f)
            phase -= std::floor (phase); // at low rates a high note can advance more than a cycle
    }

    v.stage = stage;
    v.level = level;
    v.phase = phase;
    if (stage == 0)
        v.note = -1;
}

void PreviewSynth::writeOutput (const float* sumL, const float* sumR, float* left, float* right, int count)
{
    float stateL = filterLeft;
    float stateR = filterRight;
    for (int i = 0; i < count; ++i)
    {
        const float g = nextGain();
        stateL = flushTiny (stateL + (sumL[i] - stateL) * filterFactor);
        stateR = flushTiny (stateR + (sumR[i] - stateR) * filterFactor);

        const float k = g * 0.22f;
        const float outL = std::tanh (stateL * k * 1.2f) / 1.2f;
        const float outR = std::tanh (stateR * k * 1.2f) / 1.2f;
        if (right != nullptr)
        {
            left[i] += outL;
            right[i] += outR;
        }
        else
        {
            // Averaged rather than summed, so a mono bus stays within full scale.
            left[i] += 0.5f * (outL + outR);
        }
    }
    filterLeft = stateL;
    filterRight = stateR;
}

void PreviewSynth::renderVoices (float* left, float* right, int start, int count)
{
    if (left == nullptr || count <= 0)
        return;

    for (int done = 0; done < count; done += chunkSize)
    {
        const int n = std::min (chunkSize, count - done);
        float sumL[chunkSize] = {};
        float sumR[chunkSize] = {};
        for (auto& v : voices)
            if (v.stage != 0)
                addVoice (v, sumL, sumR, n);

        const int offset = start + done;
        writeOutput (sumL, sumR, left + offset, right != nullptr ? right + offset : nullptr, n);
    }
}

void PreviewSynth::render (float* left, float* right, int numSamples, const Event* events, int numEvents, float levelDb)
{
    setLevel (levelDb);

    const int n = std::max (numSamples, 0);
    int pos = 0;
    for (int e = 0; events != nullptr && e < numEvents; ++e)
    {
        // Never behind pos: an out-of-order event must not render samples twice.
        const int p = std::clamp (events[e].position, pos, n);
        renderVoices (left, right, pos, p - pos);
        pos = p;
        handleMidi (events[e].data, events[e].size);
    }
    renderVoices (left, right, pos, n - pos);
}

} // namespace marivel
