#pragma once

// A voiced chord as it is struck: the bass note first, then the voiced notes from the lowest up, in the
// strum direction's order, each note with its velocity (mode, curve, balance, humanised) and its delay
// after the key (strum step, humanised). The live note path and the MIDI export both strike their chords
// here, so a clip holds what the keys would play.
//
// A ChordPlayer carries what one chord leaves to the next: its random draws (xorshift32), the alternating
// strum's toggle and the voicing the next chord leads from. Allocation-free; one thread at a time.

#include "HarmonyTypes.h"

#include <cstdint>

// How the notes of a chord are struck. Delays are in the caller's unit: samples when played, beats when
// exported.
struct StrumStyle
{
    double strumDelay = 0.0; // between two successive notes
    int32_t strumDir = 0;    // 0 up, 1 down, 2 alternate, 3 random; any other value plays up
    double humanDelay = 0.0; // each note up to this much later, at random; never earlier
    float humanVel = 0.0f;   // each velocity up to this many steps either way, at random
    int32_t velMode = 0;     // 0 the key's velocity, 1 velFixed, 2 the key's velocity on velCurve
    int32_t velFixed = 100;
    float velCurve = 0.0f;
    float balBass = 1.0f; // the first note of the list: the bass note, or the lowest without one
    float balMid = 1.0f;
    float balTop = 1.0f; // the last note of a list of two or more
};

// How a PlayTiming strikes, in samples.
StrumStyle strumStyleOf (const PlayTiming& timing);

// One note of a played chord.
struct StruckNote
{
    int32_t listIndex = 0; // its place in the chord's note list
    uint8_t note = 0;      // 0..127
    uint8_t velocity = 1;  // 1..127
    double delay = 0.0;    // after the key, unrounded
};

struct PlayedChord
{
    static constexpr int maxNotes = 13;

    int32_t notes[maxNotes] = {}; // the note list: the bass note first when there is one, then the voiced notes
    int32_t count = 0;
    StruckNote struck[maxNotes] = {}; // in the order they are struck
};

class ChordPlayer
{
public:
    static constexpr uint32_t defaultSeed = 0x2545f491u;

    ChordPlayer() = default;
    explicit ChordPlayer (uint32_t seed) : randomState (seed) {}

    // The bass note first when the chord has one, then its voiced notes from the lowest up; returns how many
    // (at most PlayedChord::maxNotes).
    static int listNotes (const ChordResult& chord, int32_t notes[PlayedChord::maxNotes]);

    // Strikes the chord for a key played with `velocity`, and keeps its voicing for the next chord to lead
    // from. Random draws: the strum shuffle's first, then per note the velocity's before the delay's.
    PlayedChord play (const ChordResult& chord, const StrumStyle& style, int velocity);
    PlayedChord play (const ChordResult& chord, const PlayTiming& timing, int velocity)
    {
        return play (chord, strumStyleOf (timing), velocity);
    }

    // The voiced notes (without the bass) of the chord played last; empty at first and after forgetVoicing.
    const Voicing& getPreviousVoicing() const { return previousVoicing; }
    void forgetVoicing() { previousVoicing = Voicing {}; }

    // The alternating strum starts upwards again and no voicing is kept; the random state carries on.
    void restart();

    void seed (uint32_t state) { randomState = state; }

    // One xorshift32 step of the random state; the new state is the draw.
    uint32_t nextRandom();

private:
    void orderStrikes (int count, int strumDir, int32_t order[PlayedChord::maxNotes]);

    uint32_t randomState = defaultSeed; // never 0 once drawn from: 0 would stay 0
    bool alternateToggle = false;       // the next alternating chord strums down
    Voicing previousVoicing;
};
