#include "ChordPlayer.h"

#include "NoteValues.h"
#include "Xorshift32.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The top 24 bits of a draw as a value in [0, 1).
float unitValue (uint32_t draw)
{
    return static_cast<float> (draw >> 8) * (1.0f / 16777216.0f);
}

float baseVelocity (const StrumStyle& style, int velocity)
{
    if (style.velMode == 1)
        return static_cast<float> (style.velFixed);
    if (style.velMode == 2)
    {
        const float c = std::clamp (velocity / 127.0f, 0.0f, 1.0f);
        return 127.0f * std::pow (c, std::pow (3.0f, -style.velCurve));
    }
    return static_cast<float> (velocity);
}

float balanceFor (const StrumStyle& style, int listIndex, int count)
{
    if (listIndex == 0)
        return style.balBass;
    if (listIndex == count - 1 && count >= 2)
        return style.balTop;
    return style.balMid;
}
} // namespace

StrumStyle strumStyleOf (const PlayTiming& timing)
{
    StrumStyle style;
    style.strumDelay = timing.strumSamples;
    style.strumDir = timing.strumDir;
    style.humanDelay = timing.humanTimeSamples;
    style.humanVel = timing.humanVel;
    style.velMode = timing.velMode;
    style.velFixed = timing.velFixed;
    style.velCurve = timing.velCurve;
    style.balBass = timing.balBass;
    style.balMid = timing.balMid;
    style.balTop = timing.balTop;
    return style;
}

int ChordPlayer::listNotes (const ChordResult& chord, int32_t notes[PlayedChord::maxNotes])
{
    int n = 0;
    if (chord.bassNote >= 0)
        notes[n++] = chord.bassNote;
    for (int i = 0; i < chord.count && i < 12; ++i)
        notes[n++] = chord.notes[i];
    return n;
}

// Position j in time strikes list entry order[j].
void ChordPlayer::orderStrikes (int count, int strumDir, int32_t order[PlayedChord::maxNotes])
{
    for (int j = 0; j < count; ++j)
        order[j] = j;
    bool down = strumDir == 1;
    if (strumDir == 2)
    {
        down = alternateToggle;
        alternateToggle = ! alternateToggle;
    }
    if (down)
        std::reverse (order, order + count);
    if (strumDir == 3)
        for (int i = count - 1; i >= 1; --i)
            std::swap (order[i], order[nextRandom() % static_cast<uint32_t> (i + 1)]);
}

PlayedChord ChordPlayer::play (const ChordResult& chord, const StrumStyle& style, int velocity)
{
    PlayedChord played;
    const int n = listNotes (chord, played.notes);
    played.count = n;

    previousVoicing.count = std::clamp (chord.count, 0, 12);
    std::copy (chord.notes, chord.notes + previousVoicing.count, previousVoicing.notes);

    int32_t order[PlayedChord::maxNotes];
    orderStrikes (n, style.strumDir, order);
    const float base = baseVelocity (style, velocity);
    for (int j = 0; j < n; ++j)
    {
        const int r = order[j];
        auto& struck = played.struck[j];
        struck.listIndex = r;
        struck.note = static_cast<uint8_t> (std::clamp (played.notes[r], 0, 127));
        float v = base * balanceFor (style, r, n);
        if (style.humanVel > 0.0f)
            v += (2.0f * unitValue (nextRandom()) - 1.0f) * style.humanVel;
        struck.velocity = static_cast<uint8_t> (std::clamp (roundHalfAway (v), 1, 127));
        double delay = j * style.strumDelay;
        if (style.humanDelay > 0.0)
            delay += unitValue (nextRandom()) * style.humanDelay;
        struck.delay = delay;
    }
    return played;
}

void ChordPlayer::restart()
{
    alternateToggle = false;
    previousVoicing = Voicing {};
}

uint32_t ChordPlayer::nextRandom()
{
    randomState = xorshift32 (randomState != 0 ? randomState : defaultSeed);
    return randomState;
}
