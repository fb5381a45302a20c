/*
 * Checks buildChord against a slower reference that rebuilds the same chord from the public
 * helpers. referenceRootAndShape picks the root and shape for each mode. referenceBuildChord then
 * reduces voices, voices the chord and places the bass. For inversion 4, referenceVoiceLedChord
 * voices every inversion at three octave offsets and scores each one from scratch. RandomInputs
 * draws settings, pads, learned shapes and previous chords from fixed seeds, many of them
 * deliberately out of range, and every test requires all fields of both results to match.
 */
#include "ChordBuilder.h"
#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using marivel::buildChord;
using marivel::chordFromDegree;
using marivel::chordFromShape;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::ChordShape;
using marivel::clampIndex;
using marivel::degreeOfNote;
using marivel::degreeToSemitone;
using marivel::floorDiv;
using marivel::getFixedShape;
using marivel::isBlackKey;
using marivel::LearnedShape;
using marivel::learnedShapeChoice;
using marivel::meanPitch;
using marivel::numChordTypes;
using marivel::numFixedShapeChoices;
using marivel::numFixedShapes;
using marivel::numScales;
using marivel::numSpreads;
using marivel::PadSet;
using marivel::PadSlot;
using marivel::pitchClass;
using marivel::reduceVoices;
using marivel::scaleHasInterval;
using marivel::scaleMask;
using marivel::voiceChord;
using marivel::Voicing;
using marivel::whiteKeyDegree;

// The "Auto" inversion search is tuned for the audio thread. These tests hold it to a plain,
// straightforward version of the same search: for any input both must give the very same chord.
namespace
{
//==============================================================================
// Reference: every candidate voiced from scratch with voiceChord and scored as written.

float referenceDistance (const Voicing& candidate, const int* previous, int previousCount)
{
    // Scores how far a candidate moves from the previous chord. When the counts are equal, notes
    // are paired by index, lowest with lowest, because the caller sorts previous: {64,67,72}
    // against {60,64,67} costs 4+3+5 = 12.
    float sum = 0.0f;
    if (candidate.count == previousCount)
    {
        for (int j = 0; j < previousCount; ++j)
            sum += static_cast<float> (std::abs (candidate.notes[j] - previous[j]));
        return sum;
    }

    // When the counts differ, each note on either side counts the distance to its nearest note on
    // the other side, and the total is halved, so missing or extra voices still cost something.
    // For {60,64,67} against {60,67}, the candidate side gives 0+3+0 and the previous side 0+0, so
    // the cost is 1.5. Both sides have at least one note, because the caller returns early on an
    // empty previous chord and skips empty candidates.
    auto nearest = [] (int note, const int* others, int otherCount) {
        int best = std::abs (note - others[0]);
        for (int k = 1; k < otherCount; ++k)
        {
            const int d = std::abs (note - others[k]);
            best = d < best ? d : best;
        }
        return static_cast<float> (best);
    };

    for (int j = 0; j < candidate.count; ++j)
        sum += nearest (candidate.notes[j], previous, previousCount);
    for (int j = 0; j < previousCount; ++j)
        sum += nearest (previous[j], candidate.notes, candidate.count);
    return 0.5f * sum;
}

Voicing referenceVoiceLedChord (const ChordShape& shape, int root, const ChordSettings& settings,
                                const Voicing& previous)
{
    // Root position is the fallback when there is no previous chord. Its mean pitch is also the
    // register every candidate is measured against.
    const Voicing rootPosition = voiceChord (shape, root, 0, 0, settings);
    // Clamping turns a negative count into "no previous chord" and caps an oversized one at the
    // twelve slots copied below.
    const int previousCount = std::clamp (previous.count, 0, 12);
    if (previousCount == 0)
        return rootPosition;

    int previousNotes[12];
    for (int i = 0; i < previousCount; ++i)
        previousNotes[i] = previous.notes[i];
    // Sorting lets the equal-count score pair notes by rank even when the previous chord arrives
    // unsorted or with repeats.
    std::sort (previousNotes, previousNotes + previousCount);

    const float reference = meanPitch (rootPosition);
    constexpr int offsets[3] = { -12, 0, 12 };
    float bestCost = 1.0e9f;
    Voicing best;
    // Candidates are tried inversion by inversion, each an octave down, in place and an octave up,
    // in that order. This order decides which candidate wins a tie.
    for (int inversion = 0; inversion < shape.count; ++inversion)
    {
        for (const auto offset : offsets)
        {
            const Voicing candidate = voiceChord (shape, root, inversion, offset, settings);
            if (candidate.count == 0)
                continue;
            // The second term adds 0.35 per semitone that the candidate's mean drifts from the
            // root-position mean.
            const float cost = referenceDistance (candidate, previousNotes, previousCount)
                             + 0.35f * std::abs (meanPitch (candidate) - reference);
            // A candidate must beat the best cost by more than 0.0001. Costs that are equal in
            // exact arithmetic but differ in the last float bits therefore keep the earlier
            // candidate.
            if (cost < bestCost - 0.0001f)
            {
                bestCost = cost;
                best = candidate;
            }
        }
    }
    return best;
}

//==============================================================================
// Reference: the chord root and shape of each mode, from the public building blocks.

struct ReferenceChord
{
    // Stays false on every early return, which means silence. It becomes true only when a mode
    // produces a non-empty shape.
    bool plays = false;
    int root = 0;
    // Starts from the settings, and a pad's own inversion may replace it.
    int inversion = 0;
    ChordShape shape;
};

bool inKeyScale (uint16_t mask, int note)
{
    // A note is in the key when the mask bit for its pitch class is set.
    return ((static_cast<unsigned> (mask) >> pitchClass (note)) & 1u) != 0;
}

int referenceMoveIntoScale (int note, uint16_t mask, int rule)
{
    // A replacement must be a valid MIDI note in the key, and the search reaches at most 11
    // semitones in each direction.
    auto qualifies = [mask] (int c) { return c >= 0 && c <= 127 && inKeyScale (mask, c); };
    const int firstDirection = rule == 2 ? -1 : 1;
    // Rule 0 tries note+d before note-d at each distance, so an equal tie goes upward: C# in C
    // major becomes D, not C.
    if (rule == 0)
    {
        for (int d = 1; d <= 11; ++d)
            for (const int c : { note + d, note - d })
                if (qualifies (c))
                    return c;
        return -1;
    }
    // Any rule other than 0, 1 or 2 gives -1, which the caller treats as no chord.
    if (rule != 1 && rule != 2)
        return -1;
    // Rules 1 and 2 search one direction fully before trying the other. At note 127, where nothing
    // above is in range, "above" therefore falls back to the nearest note below.
    for (const int direction : { firstDirection, -firstDirection })
        for (int d = 1; d <= 11; ++d)
            if (qualifies (note + direction * d))
                return note + direction * d;
    return -1;
}

ReferenceChord referenceRootAndShape (const ChordSettings& s, const PadSet& pads, const LearnedShape& learned, int note,
                                      ChordResult& out)
{
    ReferenceChord r;
    r.inversion = s.inversion;
    // Only the key's pitch class is used, so out-of-range roots from the random settings fold
    // here.
    const int keyRoot = pitchClass (s.root);
    // The scale is clamped once here, and the white-keys parallel rule may still replace it below.
    int scale = clampIndex (s.scale, numScales);
    switch (s.mode)
    {
        case 0:
        {
            const uint16_t mask = scaleMask (scale, keyRoot);
            // An in-key note is its own root. Otherwise the out-of-scale rule moves it, and a -1
            // from that search ends the mode with no chord.
            r.root = inKeyScale (mask, note) ? note : referenceMoveIntoScale (note, mask, s.outOfScale);
            if (r.root < 0)
                return r;
            r.shape = chordFromDegree (scale, degreeOfNote (scale, keyRoot, r.root), s.chordType);
            break;
        }
        case 1:
        {
            const int p = pitchClass (note);
            int chordType = s.chordType;
            // On black keys, blackKeys selects the chord type: 0 gives type 3, 1 gives type 2 and
            // 2 gives type 6 (Sus4, Sus2 and 9 in the builder's tests). A value of 3 keeps the
            // type but borrows the parallel scale, and anything else is silent.
            if (isBlackKey[p])
            {
                if (s.blackKeys == 0)
                    chordType = 3;
                else if (s.blackKeys == 1)
                    chordType = 2;
                else if (s.blackKeys == 2)
                    chordType = 6;
                else if (s.blackKeys == 3)
                {
                    // The parallel scale is scale 1 when the scale has a major third or lacks a
                    // minor third, and scale 0 otherwise. A scale holding both thirds therefore
                    // borrows scale 1. The borrowed flag is set before anyone knows whether the
                    // chord plays.
                    scale = (! scaleHasInterval (scale, 3) || scaleHasInterval (scale, 4)) ? 1 : 0;
                    out.borrowed = 1;
                }
                else
                    return r;
            }
            r.shape = chordFromDegree (scale, whiteKeyDegree[p], chordType);
            // The key's tonic is placed in the played note's octave, dropped an octave for keys F#
            // and above, and then the white key's degree is added. Key F# with note 60 gives
            // 60+6-12+0 = 54, and key F gives 65.
            r.root = 12 * floorDiv (note, 12) + keyRoot - (keyRoot >= 6 ? 12 : 0)
                   + degreeToSemitone (scale, whiteKeyDegree[p]);
            break;
        }
        case 2:
        {
            r.root = note;
            const bool learnedChoice = s.fixedShape == learnedShapeChoice;
            int tones[8];
            // A learned shape needs at least two tones. Its intervals are capped at eight tones
            // and at 127 semitones, and it is built with the keep-order flag.
            if (learnedChoice && learned.count >= 2)
            {
                const int count = std::min (learned.count, 8);
                for (int i = 0; i < count; ++i)
                    tones[i] = std::min<int> (learned.intervals[i], 127);
                r.shape = chordFromShape (tones, count, true);
                break;
            }
            // Without a usable learned shape the choice falls back to fixed shape 1, and other
            // indexes are clamped into the fixed table. Only shape 21 is built with the keep-order
            // flag.
            const int choice = learnedChoice ? 1 : clampIndex (s.fixedShape, numFixedShapes);
            const auto& fixed = getFixedShape (choice);
            for (int i = 0; i < fixed.count; ++i)
                tones[i] = fixed.semitones[i];
            r.shape = chordFromShape (tones, fixed.count, choice == 21);
            break;
        }
        case 3:
        {
            // Pads cover the eight notes starting at padBase. Any other note is silent and leaves
            // padIndex untouched.
            const int index = note - s.padBase;
            if (index < 0 || index > 7)
                return r;
            out.padIndex = index;
            const PadSlot& pad = pads.pads[index];
            r.shape = chordFromDegree (scale, pad.degree, pad.type);
            // Pads sound from 48 plus the key, raised an octave for keys below F#, plus the pad's
            // octave and degree. Key C, degree 4, octave 0 gives 48+0+12+0+7 = 67.
            r.root = 48 + keyRoot + (keyRoot < 6 ? 12 : 0) + 12 * pad.octave + degreeToSemitone (scale, pad.degree);
            // A pad inversion of 0 or more replaces the settings' inversion, and a negative one
            // defers to it.
            if (pad.inversion >= 0)
                r.inversion = pad.inversion;
            break;
        }
        default: return r;
    }
    r.plays = r.shape.count > 0;
    return r;
}

bool referenceBuildChord (const ChordSettings& s, const PadSet& pads, const LearnedShape& learned, int note,
                          const Voicing& previous, ChordResult& out)
{
    // Resetting first makes fields a mode never touches, such as padIndex and borrowed, keep their
    // defaults.
    out = ChordResult {};
    // Notes outside the MIDI range are clamped before any mode reads them.
    note = std::clamp (note, 0, 127);
    ReferenceChord chord = referenceRootAndShape (s, pads, learned, note, out);
    if (! chord.plays)
        return false;

    out.rootPc = pitchClass (chord.root);
    // rootPc names the chord's own root, while soundingRootPc includes the transposition.
    out.soundingRootPc = pitchClass (chord.root + s.transposition);
    const int bass = std::clamp (s.bass, 0, 2);
    // Voices are reduced before voicing, and any bass setting above 0 lets the reduction drop the
    // root earlier.
    reduceVoices (chord.shape, s.maxVoices, bass > 0);

    // Inversion 4 selects the voice-led search. Other values are clamped to 0..3, and voiceChord
    // wraps them by the note count.
    const Voicing voicing = chord.inversion == 4
                              ? referenceVoiceLedChord (chord.shape, chord.root, s, previous)
                              : voiceChord (chord.shape, chord.root, std::clamp (chord.inversion, 0, 3), 0, s);
    for (int i = 0; i < voicing.count; ++i)
        out.notes[i] = voicing.notes[i];
    out.count = voicing.count;

    // The bass starts bass octaves below the transposed root and drops by whole octaves until it
    // is strictly below the lowest chord note. With root 60, bass 1 and chord {24,28,31}, t = 48
    // and floorDiv(36,12) = 3 octaves, so the bass is 12.
    if (voicing.count > 0 && bass > 0)
    {
        int t = chord.root + s.transposition - 12 * bass;
        if (t >= voicing.notes[0])
            t -= 12 * floorDiv (t - voicing.notes[0] + 12, 12);
        // A bass below note 0 is reported as -1, meaning no bass.
        out.bassNote = t < 0 ? -1 : t;
    }
    return out.count > 0;
}

//==============================================================================

std::string describe (const ChordResult& r)
{
    // Lists all twelve note slots, not just the first count, so a difference in the unused tail
    // shows in the failure message.
    std::string text = "count " + std::to_string (r.count) + " notes";
    for (const int n : r.notes)
        text += " " + std::to_string (n);
    return text + " bass " + std::to_string (r.bassNote) + " sounding " + std::to_string (r.soundingRootPc) + " root "
         + std::to_string (r.rootPc) + " pad " + std::to_string (r.padIndex) + " borrowed "
         + std::to_string (r.borrowed);
}

bool sameResult (const ChordResult& a, const ChordResult& b)
{
    // Compares all twelve note slots, so buildChord must leave the slots past count exactly as the
    // reference's cleared result does.
    return std::equal (a.notes, a.notes + 12, b.notes) && a.count == b.count && a.bassNote == b.bassNote
        && a.soundingRootPc == b.soundingRootPc && a.rootPc == b.rootPc && a.padIndex == b.padIndex
        && a.borrowed == b.borrowed;
}

class RandomInputs
{
public:
    // A fixed seed makes each run draw the same inputs. The order of draws inside each method is
    // part of that sequence, so reordering calls changes every later input.
    explicit RandomInputs (unsigned seed) : rng (seed) {}

    // Both bounds are inclusive.
    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    ChordSettings settings()
    {
        ChordSettings s;
        // One draw in 13 allows modes -1..5, which reaches the unknown-mode path. The others pick
        // a mode from 0..3.
        s.mode = pick (0, 12) == 0 ? pick (-1, 5) : pick (0, 3);
        s.root = pick (-3, 14);
        // Ranges reach one step past each table and one below zero, so every clamp in the builder
        // is exercised.
        s.scale = pick (-1, numScales);
        s.outOfScale = pick (0, 4);
        s.chordType = pick (-1, numChordTypes);
        s.blackKeys = pick (0, 5);
        s.fixedShape = pick (-1, numFixedShapeChoices);
        s.padBase = pick (30, 70);
        // Five draws in six use inversion 4, so most rounds run the voice-led search.
        s.inversion = pick (0, 5) == 0 ? pick (-1, 5) : 4;
        s.spread = pick (0, 10) == 0 ? pick (-2, 6) : pick (0, 4);
        s.maxVoices = pick (0, 6) == 0 ? pick (-1, 10) : pick (2, 8);
        // setRange draws between maxVoices and bass, and that position is part of the sequence the
        // seed yields.
        setRange (s);
        s.bass = pick (-1, 3);
        // Whole-octave steps plus a semitone offset, spanning -48 to 48.
        s.transposition = pick (-3, 3) * 12 + pick (-12, 12);
        return s;
    }

    PadSet pads()
    {
        PadSet set;
        // Each pad holds a degree, chord type, inversion and octave, and two pads in three use
        // inversion 4.
        for (auto& pad : set.pads)
            pad = { static_cast<int8_t> (pick (-2, 13)), static_cast<int8_t> (pick (-1, 12)),
                    static_cast<int8_t> (pick (0, 2) == 0 ? pick (-1, 5) : 4), static_cast<int8_t> (pick (-2, 2)) };
        return set;
    }

    // Small intervals and clamped large ones both give octave doublings, which repeat notes.
    LearnedShape learned()
    {
        LearnedShape shape;
        // Counts 0 and 1 reach the fallback to a fixed shape, and 9 exceeds the eight stored
        // intervals.
        shape.count = pick (0, 9);
        const bool wide = pick (0, 1) == 0;
        for (auto& interval : shape.intervals)
            interval = static_cast<uint8_t> (wide ? pick (0, 255) : pick (0, 2) * 12 + pick (0, 11) * pick (0, 1));
        return shape;
    }

    Voicing previous (const ChordResult& last)
    {
        Voicing v;
        // Cases 1 and 2, and 4 and 5 under default, each take two of the seven draws.
        switch (pick (0, 6))
        {
            case 0: // no previous chord, or a count out of bounds
                // Three times in four there is no previous chord. Otherwise the count is anything
                // from -2 to 14, capped at 12 below.
                v.count = pick (0, 3) == 0 ? pick (-2, 14) : 0;
                v.count = std::min (v.count, 12);
                // Negative counts stay negative, and this fill loop treats them as empty.
                for (int i = 0; i < std::max (v.count, 0); ++i)
                    v.notes[i] = pick (0, 127);
                break;
            case 6: // notes no MIDI chord holds, where single-precision sums round
                v.count = pick (1, 12);
                for (int i = 0; i < v.count; ++i)
                    v.notes[i] = pick (0, 1) == 0 ? pick (-1000000000, 1000000000) : pick (0, 127);
                break;
            case 1:
            case 2: // the chord just played, as the note path passes it on
                // last holds the last chord that played, so this previous chord is one buildChord
                // actually produced.
                for (int i = 0; i < last.count; ++i)
                    v.notes[i] = last.notes[i];
                v.count = last.count;
                break;
            case 3: // anything, even unsorted with repeats
                v.count = pick (1, 12);
                for (int i = 0; i < v.count; ++i)
                    v.notes[i] = pick (0, 127);
                break;
            default: // a tidy chord in the middle register
            {
                v.count = pick (1, 12);
                int note = pick (30, 70);
                for (int i = 0; i < v.count; ++i)
                {
                    v.notes[i] = note;
                    // Steps of 1 to 7 semitones keep the chord ascending with no repeats.
                    note += pick (1, 7);
                }
                break;
            }
        }
        return v;
    }

private:
    void setRange (ChordSettings& s)
    {
        switch (pick (0, 4))
        {
            case 0: // narrow, often narrower than an octave
                s.lowNote = pick (20, 100);
                // A width of 0 gives a one-note range.
                s.highNote = s.lowNote + pick (0, 14);
                break;
            case 1: // swapped
                s.highNote = pick (0, 100);
                // lowNote ends at or above highNote, so the builder has to order the bounds
                // itself.
                s.lowNote = s.highNote + pick (0, 40);
                break;
            case 2: // out of bounds, clamped
                s.lowNote = pick (-20, 40);
                s.highNote = pick (90, 150);
                break;
            default:
                s.lowNote = pick (20, 60);
                s.highNote = s.lowNote + pick (12, 60);
                break;
        }
    }

    std::mt19937 rng;
};

TEST (BuildChordAuto, MatchesTheReferenceSearchOnRandomInputs)
{
    RandomInputs random (71942u);
    ChordResult last;
    int autoWithPrevious = 0;
    for (int round = 0; round < 30000; ++round)
    {
        const ChordSettings s = random.settings();
        const PadSet pads = random.pads();
        const LearnedShape learned = random.learned();
        // previous may copy last, which is the last chord that played rather than the last round.
        const Voicing previous = random.previous (last);
        // One note in 21 comes from -10..140 to exercise clamping, and the rest come from 24..100.
        const int note = random.pick (0, 20) == 0 ? random.pick (-10, 140) : random.pick (24, 100);

        ChordResult expected;
        ChordResult actual;
        const bool expectedPlays = referenceBuildChord (s, pads, learned, note, previous, expected);
        const bool actualPlays = buildChord (s, pads, learned, note, previous, actual);

        // Whether a chord plays must match before its contents are compared.
        ASSERT_EQ (actualPlays, expectedPlays) << "round " << round;
        if (! expectedPlays)
            continue;
        ASSERT_TRUE (sameResult (actual, expected))
            << "round " << round << "\nexpected " << describe (expected) << "\nactual   " << describe (actual);
        // Only chords that played become the source for the next previous chord.
        last = actual;
        if (s.inversion == 4 && previous.count > 0)
            ++autoWithPrevious;
    }
    // The floor ensures that over a third of the rounds really ran the search against a previous
    // chord instead of returning root position.
    EXPECT_GT (autoWithPrevious, 10000);
}

// Two candidates of the same true cost whose single-precision costs differ in the last bits: the
// tolerance keeps the earlier one (inversion 1) over the later (inversion 4, an octave down).
TEST (BuildChordAuto, NearTieKeepsTheEarlierCandidate)
{
    ChordSettings s;
    s.mode = 2;
    s.fixedShape = 5; // "m9": C Eb G Bb D
    s.inversion = 4;
    s.spread = 0;
    s.maxVoices = 8;
    s.lowNote = 0;
    s.highNote = 127;
    s.bass = 0;
    s.transposition = 0;

    struct Case
    {
        int previousLow;
        int previousHigh;
    };
    // Each previous chord is centred on 55, as one or two notes, and all three must give the first
    // inversion.
    for (const Case c : { Case { 51, 59 }, Case { 53, 57 }, Case { 55, 55 } })
    {
        Voicing previous;
        previous.notes[previous.count++] = c.previousLow;
        if (c.previousHigh != c.previousLow)
            previous.notes[previous.count++] = c.previousHigh;

        ChordResult expected;
        ChordResult actual;
        ASSERT_TRUE (referenceBuildChord (s, PadSet {}, LearnedShape {}, 48, previous, expected));
        ASSERT_TRUE (buildChord (s, PadSet {}, LearnedShape {}, 48, previous, actual));
        EXPECT_TRUE (sameResult (actual, expected)) << describe (actual);
        // Pinning the notes as well catches a change made to both searches at once.
        EXPECT_EQ (std::vector<int> (actual.notes, actual.notes + actual.count),
                   (std::vector<int> { 51, 55, 58, 60, 62 }));
    }
}

// The registers and chords the note path meets most: every note of every mode, scale and chord type
// against the chord just played, dense chords included.
TEST (BuildChordAuto, MatchesTheReferenceSearchThroughProgressions)
{
    RandomInputs random (5081u);
    for (int mode = 0; mode <= 3; ++mode)
    {
        for (int scale = 0; scale < numScales; ++scale)
        {
            for (int chordType = 0; chordType < numChordTypes; ++chordType)
            {
                ChordSettings s;
                s.mode = mode;
                s.scale = scale;
                s.chordType = chordType;
                // The fixed shape cycles through the shape choices as scale and chord type change,
                // instead of being drawn.
                s.fixedShape = (scale + chordType) % numFixedShapeChoices;
                s.maxVoices = 8;
                s.lowNote = 24;
                s.highNote = 108;
                // Spread and bass follow the chord type and mode, so the loops cover them without
                // random draws.
                s.spread = chordType % numSpreads;
                s.bass = mode % 3;
                PadSet pads;
                for (int i = 0; i < 8; ++i)
                    pads.pads[i] = { static_cast<int8_t> (i), static_cast<int8_t> (chordType), 4, 0 };
                const LearnedShape learned = random.learned();

                Voicing previous;
                for (int step = 0; step < 8; ++step)
                {
                    // Mode 3 draws notes from padBase to padBase+7, the eight pads.
                    const int note = mode == 3 ? s.padBase + random.pick (0, 7) : random.pick (40, 84);
                    ChordResult expected;
                    ChordResult actual;
                    const bool expectedPlays = referenceBuildChord (s, pads, learned, note, previous, expected);
                    ASSERT_EQ (buildChord (s, pads, learned, note, previous, actual), expectedPlays);
                    ASSERT_TRUE (sameResult (actual, expected))
                        << "mode " << mode << " scale " << scale << " type " << chordType << " note " << note
                        << "\nexpected " << describe (expected) << "\nactual   " << describe (actual);
                    // Each step's result becomes the next step's previous chord, as the note path
                    // passes it on.
                    previous = Voicing {};
                    for (int i = 0; i < actual.count; ++i)
                        previous.notes[previous.count++] = actual.notes[i];
                }
            }
        }
    }
}
} // namespace
