/*
 * Gathers a struck chord into one PlayedChord, maps a key's velocity through the style's velocity
 * mode, clears what one chord leaves to the next, and steps the xorshift32 state.
 */
#include "ChordPlayer.h"

#include "Xorshift32.h"

#include <cmath>

namespace marivel
{

PlayedChord ChordPlayer::play (const ChordResult& chord, const StrumStyle& style, int velocity)
{
    PlayedChord played;
    played.count = listNotes (chord, played.notes);
    int j = 0;
    // j counts the notes as they arrive, so struck[] fills in strike order rather than list order.
    strike (chord, played.notes, played.count, style, velocity,
            [&] (const StruckNote& struck) { played.struck[j++] = struck; });
    return played;
}

float ChordPlayer::baseVelocity (const StrumStyle& style, int velocity)
{
    const auto mode = static_cast<VelocityMode> (style.velMode);
    if (mode == VelocityMode::Fixed)
        return static_cast<float> (style.velFixed);
    if (mode == VelocityMode::Curve)
    {
        const float c = std::clamp (velocity / 127.0f, 0.0f, 1.0f);
        // For a key of 64 and velCurve 0, the exponent is 1 and the result is about 64. A velCurve
        // above 0 lowers the exponent and lifts soft keys.
        return 127.0f * std::pow (c, std::pow (3.0f, -style.velCurve));
    }
    return static_cast<float> (velocity);
}

void ChordPlayer::restart()
{
    alternateToggle = false;
    previousVoicing = Voicing {};
}

uint32_t ChordPlayer::nextRandom()
{
    // A zero state is replaced by defaultSeed before the step, because xorshift32 would keep
    // returning zero.
    randomState = xorshift32 (randomState != 0 ? randomState : defaultSeed);
    return randomState;
}

} // namespace marivel
