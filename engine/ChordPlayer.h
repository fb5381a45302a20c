#pragma once

// A voiced chord as it is struck: the bass note first, then the voiced notes from the lowest up, in the
// strum direction's order, each note with its velocity (mode, curve, balance, humanised) and its delay
// after the key (strum step, humanised). The live note path and the MIDI export both strike their chords
// here, so a clip holds what the keys would play.
//
// A ChordPlayer carries what one chord leaves to the next: its random draws (xorshift32), the alternating
// strum's toggle and the voicing the next chord leads from. Allocation-free; one thread at a time.

#include "ChoiceValues.h"
#include "HarmonyTypes.h"
#include "NoteValues.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace marivel
{

// How the notes of a chord are struck. Delays are in the caller's unit: samples when played, beats when
// exported.
struct StrumStyle
{
    double strumDelay = 0.0; // between two successive notes
    int32_t strumDir = 0;    // a StrumDirection; any other value plays up
    double humanDelay = 0.0; // each note up to this much later, at random; never earlier
    float humanVel = 0.0f;   // each velocity up to this many steps either way, at random
    int32_t velMode = 0;     // a VelocityMode: the key's velocity, velFixed, or the key's on velCurve
    int32_t velFixed = 100;
    float velCurve = 0.0f;
    float balBass = 1.0f; // the first note of the list: the bass note, or the lowest without one
    float balMid = 1.0f;
    float balTop = 1.0f; // the last note of a list of two or more
};

// How a PlayTiming strikes, in samples.
inline StrumStyle strumStyleOf (const PlayTiming& timing)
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

// One note of a played chord.
struct StruckNote
{
    int32_t listIndex; // its place in the chord's note list
    uint8_t note;      // 0..127
    uint8_t velocity;  // 1..127
    double delay;      // after the key, unrounded
};

// A played chord gathered in one record; only the first `count` entries are set.
struct PlayedChord
{
    static constexpr int maxNotes = 13;

    int32_t notes[maxNotes]; // the note list: the bass note first when there is one, then the voiced notes
    int32_t count = 0;
    StruckNote struck[maxNotes]; // in the order they are struck
};

class ChordPlayer
{
public:
    static constexpr uint32_t defaultSeed = 0x2545f491u;

    ChordPlayer() = default;
    explicit ChordPlayer (uint32_t seed) : randomState (seed) {}

    // The bass note first when the chord has one, then its voiced notes from the lowest up; returns how many
    // (at most PlayedChord::maxNotes).
    static int listNotes (const ChordResult& chord, int32_t notes[PlayedChord::maxNotes])
    {
        int n = 0;
        if (chord.bassNote >= 0)
            notes[n++] = chord.bassNote;
        for (int i = 0; i < chord.count && i < 12; ++i)
            notes[n++] = chord.notes[i];
        return n;
    }

    // Strikes a chord for a key played with `velocity`: `notes` is its note list (listNotes), `count` long.
    // Each note goes to `strike` (a StruckNote) in the order struck; then the chord's voicing is kept for
    // the next chord to lead from. Random draws: the strum shuffle's first, then per note the velocity's
    // before the delay's. Inline, so that the scheduler queues each note as it is struck.
    template <typename Strike>
    void strike (const ChordResult& chord, const int32_t* notes, int count, const StrumStyle& style, int velocity,
                 Strike&& strikeNote)
    {
        int32_t order[PlayedChord::maxNotes];
        orderStrikes (count, style.strumDir, order);
        const float base = baseVelocity (style, velocity);
        for (int j = 0; j < count; ++j)
        {
            const int r = order[j];
            float v = base * balanceFor (style, r, count);
            if (style.humanVel > 0.0f)
                v += (2.0f * unitValue (nextRandom()) - 1.0f) * style.humanVel;
            double delay = j * style.strumDelay;
            if (style.humanDelay > 0.0)
                delay += unitValue (nextRandom()) * style.humanDelay;
            strikeNote (StruckNote { r, static_cast<uint8_t> (std::clamp (notes[r], 0, 127)),
                                     static_cast<uint8_t> (std::clamp (roundHalfAway (v), 1, 127)), delay });
        }
        keepVoicing (chord);
    }

    // The same, listed and gathered into one record.
    PlayedChord play (const ChordResult& chord, const StrumStyle& style, int velocity);

    // The voiced notes (without the bass) of the chord played last; empty at first and after forgetVoicing.
    const Voicing& getPreviousVoicing() const { return previousVoicing; }
    void forgetVoicing() { previousVoicing = Voicing {}; }

    // The alternating strum starts upwards again and no voicing is kept; the random state carries on.
    void restart();

    void seed (uint32_t state) { randomState = state; }

    // One xorshift32 step of the random state; the new state is the draw.
    uint32_t nextRandom();

private:
    // Position j in time strikes list entry order[j].
    void orderStrikes (int count, int strumDir, int32_t order[PlayedChord::maxNotes])
    {
        for (int j = 0; j < count; ++j)
            order[j] = j;
        const auto direction = static_cast<StrumDirection> (strumDir);
        bool down = direction == StrumDirection::Down;
        if (direction == StrumDirection::Alternate)
        {
            down = alternateToggle;
            alternateToggle = ! alternateToggle;
        }
        if (down)
            std::reverse (order, order + count);
        if (direction == StrumDirection::Random)
            for (int i = count - 1; i >= 1; --i)
                std::swap (order[i], order[nextRandom() % static_cast<uint32_t> (i + 1)]);
    }
    void keepVoicing (const ChordResult& chord)
    {
        previousVoicing.count = std::clamp (chord.count, 0, 12);
        std::copy (chord.notes, chord.notes + previousVoicing.count, previousVoicing.notes);
    }
    static float baseVelocity (const StrumStyle& style, int velocity);

    // The top 24 bits of a draw as a value in [0, 1).
    static float unitValue (uint32_t draw) { return static_cast<float> (draw >> 8) * (1.0f / 16777216.0f); }

    static float balanceFor (const StrumStyle& style, int listIndex, int count)
    {
        if (listIndex == 0)
            return style.balBass;
        if (listIndex == count - 1 && count >= 2)
            return style.balTop;
        return style.balMid;
    }

    uint32_t randomState = defaultSeed; // never 0 once drawn from: 0 would stay 0
    bool alternateToggle = false;       // the next alternating chord strums down
    Voicing previousVoicing;
};

} // namespace marivel
