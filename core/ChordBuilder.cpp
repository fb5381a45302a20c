/*
 * Turns one incoming note and a set of chord settings into a voiced chord, an optional bass note
 * and a few facts about it. buildChord first gets a root and a ChordShape (tones as semitones
 * above the root, each with a role) from the mode: scale, white keys, fixed or learned shape, or
 * pads. It then trims the shape to the voice limit by a per-role keep score. Next it voices it at
 * a fixed inversion, or with the auto inversion that searches inversions and octaves for the
 * voicing nearest the previous chord. Voicing stacks, inverts, spreads, transposes and folds notes
 * into the note range, all in fixed-size local arrays.
 */
#include "ChordBuilder.h"

#include "HarmonyTables.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Cap on tones in a ChordShape: addTone ignores tones past it, and reduceVoices never allows a
// limit above it.
constexpr int maxShapeTones = 8;
// Size of the local note buffers; arrangeNotes writes at most maxShapeTones notes, and the later
// steps only move or drop notes, never add them.
constexpr int maxVoicingNotes = 12;
// The inversion setting that selects voiceLedChord; any other value is clamped to 0..3 and voiced
// directly.
constexpr int autoInversion = 4;
// Used when the learned shape is chosen but holds fewer than two tones.
constexpr int learnedFallbackShape = 1; // "Mineur"
// The one fixed-shape choice that chordFromShape marks keepOrder, so reduceVoices drops its tones
// from the top down.
constexpr int quartesFixedShape = 21;

// Values of settings.mode; buildChord returns false for any other value.
enum Mode
{
    scaleMode = 0,
    whiteKeysMode = 1,
    fixedShapeMode = 2,
    padsMode = 3
};

// Values of settings.spread after clampIndex; closeSpread falls to the default case in applySpread
// and leaves the notes as they are.
enum Spread
{
    closeSpread = 0,
    openSpread = 1,
    drop2Spread = 2,
    drop3Spread = 3,
    wideSpread = 4
};

int clampInt (int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// ceil (a / 12) for a > 0
int octavesToCover (int a)
{
    // Example: 13 semitones gives 24 / 12 = 2 octaves, 12 gives 1. Callers only pass a positive
    // gap.
    return (a + 11) / 12;
}

//==============================================================================
// Small fixed-size note arrays

void sortNotes (int* notes, int count)
{
    // Insertion sort in place: the arrays hold at most 12 notes and need no allocation.
    for (int i = 1; i < count; ++i)
    {
        const int value = notes[i];
        int j = i - 1;
        while (j >= 0 && notes[j] > value)
        {
            notes[j + 1] = notes[j];
            --j;
        }
        notes[j + 1] = value;
    }
}

// Sorts and drops repeats; returns the new count.
int sortUnique (int* notes, int count)
{
    sortNotes (notes, count);
    // Example: [64, 60, 64, 67] sorts to [60, 64, 64, 67], and the repeated 64 is skipped, giving
    // [60, 64, 67] and a count of 3.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (kept == 0 || notes[i] != notes[kept - 1])
            notes[kept++] = notes[i];
    return kept;
}

//==============================================================================
// Chord shapes

void sortShape (ChordShape& shape)
{
    // Stable, so equal tones keep their order and their roles travel with them.
    for (int i = 1; i < shape.count; ++i)
    {
        const int8_t tone = shape.semitones[i];
        const int8_t role = shape.roles[i];
        int j = i - 1;
        while (j >= 0 && shape.semitones[j] > tone)
        {
            shape.semitones[j + 1] = shape.semitones[j];
            shape.roles[j + 1] = shape.roles[j];
            --j;
        }
        shape.semitones[j + 1] = tone;
        shape.roles[j + 1] = role;
    }
}

bool hasPitchClass (const ChordShape& shape, int semitone)
{
    const int pc = pitchClass (semitone);
    for (int i = 0; i < shape.count; ++i)
        if (pitchClass (shape.semitones[i]) == pc)
            return true;
    return false;
}

// A shape holds at most 8 tones and repeats a pitch class only as an octave doubling.
void addTone (ChordShape& shape, int semitone, NoteRole role)
{
    if (shape.count >= maxShapeTones)
        return;
    // Octave tones skip the repeat check so a root and its octave can both be present; for any
    // other role the first tone of a pitch class wins and later ones are dropped.
    if (role != NoteRole::Octave && hasPitchClass (shape, semitone))
        return;
    shape.semitones[shape.count] = static_cast<int8_t> (semitone);
    shape.roles[shape.count] = static_cast<int8_t> (role);
    ++shape.count;
}

// Root plus the next three scale degrees, each as an offset from this degree's semitone so the
// shape is relative to the chord root.
ChordShape clusterChord (int scale, int degree)
{
    ChordShape shape;
    const int v = degreeToSemitone (scale, degree);
    addTone (shape, 0, NoteRole::Root);
    for (int k = 1; k <= 3; ++k)
        addTone (shape, degreeToSemitone (scale, degree + k) - v, NoteRole::Stacked);
    shape.keepOrder = true;
    return shape;
}

// The type's scaleSteps count degrees from the chord degree. Its roles array starts at the second
// tone, because the first tone is always the root.
ChordShape heptatonicChord (int scale, int degree, int chordType)
{
    ChordShape shape;
    const auto& type = getChordType (chordType);
    const int v = degreeToSemitone (scale, degree);
    for (int i = 0; i < type.count; ++i)
    {
        const auto role = i == 0 ? NoteRole::Root : static_cast<NoteRole> (type.roles[i - 1]);
        addTone (shape, degreeToSemitone (scale, degree + type.scaleSteps[i]) - v, role);
    }
    // keepOrder only changes keepScore: after sorting, the quartes shape loses its highest tones
    // first when trimmed.
    shape.keepOrder = chordType == quartesChordType;
    sortShape (shape);
    return shape;
}

//==============================================================================
// Scales other than the heptatonic ones build chords from the intervals the scale allows.

struct Candidates
{
    // Intervals above the chord root in order of preference; when count is 2 the third slot is
    // unused.
    int8_t intervals[3];
    int8_t count;
    NoteRole role;
};

// Each list is tried in order and the first interval the scale allows is used. Fifths try 7, then
// 6, then 8; thirds try 3, then 4.
constexpr Candidates thirdCandidates { { 3, 4 }, 2, NoteRole::Third };
// Used only when neither 3 nor 4 is in the scale: a fourth, else a second, marked Suspended.
constexpr Candidates thirdStandInCandidates { { 5, 2 }, 2, NoteRole::Suspended };
constexpr Candidates sus2Candidates { { 2, 1 }, 2, NoteRole::Suspended };
constexpr Candidates sus4Candidates { { 5, 6 }, 2, NoteRole::Suspended };
constexpr Candidates fifthCandidates { { 7, 6, 8 }, 3, NoteRole::Fifth };
constexpr Candidates sixthCandidates { { 9, 8 }, 2, NoteRole::Sixth };
constexpr Candidates seventhCandidates { { 10, 11, 9 }, 3, NoteRole::Seventh };
constexpr Candidates ninthCandidates { { 14, 13, 15 }, 3, NoteRole::Ninth };
constexpr Candidates eleventhCandidates { { 17, 18, 16 }, 3, NoteRole::Eleventh };
constexpr Candidates thirteenthCandidates { { 21, 20, 22 }, 3, NoteRole::Thirteenth };
// Stacking steps for addStackedFourths, tried in this order from the last tone placed.
constexpr int8_t fourthSteps[3] = { 5, 6, 4 };

struct IntervalPicker
{
    uint16_t keyMask; // the scale's pitch classes on key root 0
    // Semitones of the chord root above the key root, so allows tests the tone's place in the key.
    // Example: offset 2 and interval 3 test pitch class 5 of keyMask.
    int chordRootOffset;

    bool allows (int interval) const
    {
        return ((keyMask >> pitchClass (chordRootOffset + interval)) & 1u) != 0;
    }

    // The first allowed candidate, or -1.
    int pick (const Candidates& candidates) const
    {
        for (int i = 0; i < candidates.count; ++i)
            if (allows (candidates.intervals[i]))
                return candidates.intervals[i];
        return -1;
    }

    void addFirstAllowed (ChordShape& shape, const Candidates& candidates) const
    {
        const int interval = pick (candidates);
        if (interval >= 0)
            addTone (shape, interval, candidates.role);
    }

    void addThirdOrStandIn (ChordShape& shape) const
    {
        if (pick (thirdCandidates) >= 0)
            addFirstAllowed (shape, thirdCandidates);
        else
            addFirstAllowed (shape, thirdStandInCandidates);
    }

    // Up to three fourths, each stacked on the last. With every step allowed, offsets run 0, 5,
    // 10, 15. The stack stops at the first step where none of 5, 6 or 4 fits.
    void addStackedFourths (ChordShape& shape) const
    {
        int offset = 0;
        for (int step = 0; step < 3; ++step)
        {
            int next = -1;
            for (const auto fourth : fourthSteps)
                if (allows (offset + fourth))
                {
                    next = offset + fourth;
                    break;
                }
            if (next < 0)
                return;
            addTone (shape, next, NoteRole::Stacked); // a skipped duplicate still moves the stack on
            offset = next;
        }
    }
};

ChordShape scaleIntervalChord (int scale, int degree, int chordType)
{
    // The mask is built on key root 0 and the degree's semitone is passed as the offset, so
    // intervals are judged relative to the key and the real key root is not needed.
    const IntervalPicker picker { scaleMask (scale, 0), degreeToSemitone (scale, degree) };
    ChordShape shape;
    addTone (shape, 0, NoteRole::Root);

    // Type 0 gives root, fifth and octave; types 2 and 3 replace the third with a second or
    // fourth. The default case builds on third and fifth: type 4 adds a sixth, 5, 6, 8 and 9 a
    // seventh, 6 to 9 a ninth, 8 and 9 an eleventh, 9 a thirteenth.
    switch (chordType)
    {
        case 0:
            picker.addFirstAllowed (shape, fifthCandidates);
            addTone (shape, 12, NoteRole::Octave);
            break;
        case 2:
            picker.addFirstAllowed (shape, sus2Candidates);
            picker.addFirstAllowed (shape, fifthCandidates);
            break;
        case 3:
            picker.addFirstAllowed (shape, sus4Candidates);
            picker.addFirstAllowed (shape, fifthCandidates);
            break;
        case quartesChordType:
            picker.addStackedFourths (shape);
            break;
        default:
        {
            // Example: type 9 gives root, third, fifth, seventh, ninth, eleventh and thirteenth,
            // seven tones if the scale allows all of them. Type 7 gets a ninth without a seventh.
            const bool seventh = chordType == 5 || chordType == 6 || chordType == 8 || chordType == 9;
            const bool ninth = chordType == 6 || chordType == 7 || chordType == 8 || chordType == 9;
            picker.addThirdOrStandIn (shape);
            picker.addFirstAllowed (shape, fifthCandidates);
            if (chordType == 4)
                picker.addFirstAllowed (shape, sixthCandidates);
            if (seventh)
                picker.addFirstAllowed (shape, seventhCandidates);
            if (ninth)
                picker.addFirstAllowed (shape, ninthCandidates);
            if (chordType >= 8)
                picker.addFirstAllowed (shape, eleventhCandidates);
            if (chordType == 9)
                picker.addFirstAllowed (shape, thirteenthCandidates);
            break;
        }
    }

    shape.keepOrder = chordType == quartesChordType;
    sortShape (shape);
    return shape;
}

// The role of a fixed or learned tone, from its pitch class and whether it lies within the first octave.
NoteRole roleOfShapeTone (int tone, bool hasThird, bool hasSeventh)
{
    // Examples: tone 2 with no third in the shape is Suspended, with a third it is Ninth. Tone 14
    // lies past the first octave, so it is Ninth either way. Tone 6 is Fifth only with a third and
    // no seventh.
    if (tone == 0)
        return NoteRole::Root;
    const bool low = tone < 12;
    switch (pitchClass (tone))
    {
        case 0: return NoteRole::Octave;
        case 1:
        case 2: return low && ! hasThird ? NoteRole::Suspended : NoteRole::Ninth;
        case 3:
        case 4: return low ? NoteRole::Third : NoteRole::Ninth;
        case 5: return low && ! hasThird ? NoteRole::Suspended : NoteRole::Eleventh;
        case 6: return hasThird && ! hasSeventh ? NoteRole::Fifth : NoteRole::Eleventh;
        case 7: return NoteRole::Fifth;
        case 8: return hasSeventh ? NoteRole::Thirteenth : NoteRole::Fifth;
        case 9: return low && ! hasSeventh ? NoteRole::Sixth : NoteRole::Thirteenth;
        default: return NoteRole::Seventh;
    }
}

// Higher scores are kept longer, and reduceVoices drops the lowest score first. The third is kept
// longest and the octave dropped first. The root drops to 2 when a bass note is on, since
// buildChord then plays the root as the bass.
float keepScore (const ChordShape& shape, int index, bool bassOn)
{
    // Sorted shapes only: the lowest tone scores 50 and the others 10 - index. Four tones score
    // 50, 9, 8, 7, so the top tone goes first.
    if (shape.keepOrder)
        return index == 0 ? 50.0f : static_cast<float> (10 - index);

    switch (static_cast<NoteRole> (shape.roles[index]))
    {
        case NoteRole::Root: return bassOn ? 2.0f : 6.0f;
        case NoteRole::Third: return 10.0f;
        case NoteRole::Fifth: return 3.0f;
        case NoteRole::Sixth: return 8.0f;
        case NoteRole::Seventh: return 9.0f;
        case NoteRole::Ninth: return 7.0f;
        case NoteRole::Eleventh: return 5.0f;
        case NoteRole::Thirteenth: return 7.0f;
        case NoteRole::Suspended: return 9.5f;
        case NoteRole::Octave: return 1.0f;
        default: return 4.0f;
    }
}

void removeTone (ChordShape& shape, int index)
{
    // Shifts the later tones down one place, keeping their order; index must lie below count.
    for (int i = index + 1; i < shape.count; ++i)
    {
        shape.semitones[i - 1] = shape.semitones[i];
        shape.roles[i - 1] = shape.roles[i];
    }
    --shape.count;
}

//==============================================================================
// Voicing steps

void applyInversion (int* notes, int count, int inversion)
{
    if (count <= 1)
        return;
    // The inversion is reduced modulo the count, negatives included. On a triad, 3 is root
    // position and -1 acts as 2.
    const int steps = ((inversion % count) + count) % count;
    for (int i = 0; i < steps; ++i)
    {
        // Each step lifts the lowest note an octave and re-sorts. Example: [60, 64, 67] becomes
        // [64, 67, 72] after one step.
        notes[0] += 12;
        sortNotes (notes, count);
    }
}

void raiseOddPositions (int* notes, int count)
{
    if (count <= 2)
        return;
    // Example: [60, 64, 67, 70] becomes [60, 76, 67, 82], then sorts to [60, 67, 76, 82]. Two
    // notes or fewer are left alone.
    for (int i = 1; i < count; i += 2)
        notes[i] += 12;
    sortNotes (notes, count);
}

void applySpread (int* notes, int count, int spread)
{
    // The drops leave the array unsorted, for example drop2 turns [60, 64, 67, 70] into [60, 64,
    // 55, 70]. arrangeNotes sorts again afterwards. Drop3 on a triad lowers the bottom note
    // instead.
    switch (spread)
    {
        case openSpread:
            raiseOddPositions (notes, count);
            break;
        case wideSpread:
            raiseOddPositions (notes, count);
            if (count >= 2)
                notes[0] -= 12;
            break;
        case drop2Spread:
            if (count >= 3)
                notes[count - 2] -= 12;
            break;
        case drop3Spread:
            if (count >= 4)
                notes[count - 3] -= 12;
            else if (count == 3)
                notes[0] -= 12;
            break;
        default:
            break;
    }
}

// Moves the whole chord by octaves towards the range, then folds each note on its own;
// a range narrower than an octave can lose notes. Returns the new count (notes unsorted).
int foldIntoRange (int* notes, int count, int lowNote, int highNote)
{
    if (count == 0)
        return 0;
    // Both ends are clamped to 0..127 and swapped if given in reverse.
    const int a = clampInt (lowNote, 0, 127);
    const int b = clampInt (highNote, 0, 127);
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;

    sortNotes (notes, count);
    int shift = 0;
    // One shift in whole octaves, taken from the lowest note if it is below the range, else from
    // the highest if above. Example: lo 48 and notes [36, 40, 43] gives a gap of 12, a shift of
    // 12, and notes [48, 52, 55].
    if (notes[0] < lo)
        shift = 12 * octavesToCover (lo - notes[0]);
    else if (notes[count - 1] > hi)
        shift = -12 * octavesToCover (notes[count - 1] - hi);

    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        // Each note then folds on its own. Example: lo 60, hi 64, note 67 is 3 above, so it drops
        // one octave to 55. That is still outside the range, so it is lost.
        int t = notes[i] + shift;
        if (t < lo)
            t += 12 * octavesToCover (lo - t);
        else if (t > hi)
            t -= 12 * octavesToCover (t - hi);
        if (t >= lo && t <= hi)
            notes[kept++] = t;
    }
    return kept;
}

// Notes of a shape on a root, inverted and spread, sorted and unique; returns their count.
int arrangeNotes (const ChordShape& shape, int rootNote, int inversion, int spread, int* notes)
{
    // The count is clamped so a bad shape count cannot overrun the eight-note buffer.
    int count = clampInt (shape.count, 0, maxShapeTones);
    for (int i = 0; i < count; ++i)
        notes[i] = rootNote + shape.semitones[i];
    // Repeats are removed first, so inversion steps count distinct notes.
    count = sortUnique (notes, count);

    applyInversion (notes, count, inversion);
    applySpread (notes, count, spread);
    // Inversion can create repeats. Example: shape [0, 7, 12] on 60 gives [60, 67, 72]; one
    // inversion gives [67, 72, 72], and this reduces it to [67, 72].
    return sortUnique (notes, count);
}

// Shifts arranged notes and folds them into the note range.
Voicing placeNotes (const int* arranged, int count, int shift, const ChordSettings& settings)
{
    int notes[maxVoicingNotes];
    for (int i = 0; i < count; ++i)
        notes[i] = arranged[i] + shift;

    count = foldIntoRange (notes, count, settings.lowNote, settings.highNote);
    // Folding can put two notes on the same pitch, so they are made unique again.
    count = sortUnique (notes, count);

    Voicing voicing;
    for (int i = 0; i < count; ++i)
        voicing.notes[i] = notes[i];
    voicing.count = count;
    return voicing;
}

//==============================================================================
// "Auto" inversion: the candidate closest to the previous chord, kept near its root-position register.

float voicingDistance (const Voicing& candidate, const int* previous, int previousCount)
{
    float sum = 0.0f;
    // With equal counts both arrays are sorted, so notes are paired by position. Otherwise each
    // note on both sides adds its distance to the nearest note on the other side, and the sum is
    // halved. Example: [60, 64, 67] against [62, 65] gives (5 + 3) / 2 = 4. Both counts must be
    // above zero.
    if (candidate.count == previousCount)
    {
        for (int j = 0; j < previousCount; ++j)
            sum += static_cast<float> (std::abs (candidate.notes[j] - previous[j]));
        return sum;
    }

    auto nearest = [] (int note, const int* others, int otherCount)
    {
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

Voicing voiceLedChord (const ChordShape& shape, int root, const ChordSettings& settings, const Voicing& previous)
{
    // The root-position voicing is returned when there is no previous chord. Its mean pitch is
    // also the register every candidate is pulled towards.
    const Voicing rootPosition = voiceChord (shape, root, 0, 0, settings);
    const int previousCount = clampInt (previous.count, 0, maxVoicingNotes);
    if (previousCount == 0)
        return rootPosition;

    int previousNotes[maxVoicingNotes];
    for (int i = 0; i < previousCount; ++i)
        previousNotes[i] = previous.notes[i];
    sortNotes (previousNotes, previousCount);

    const float reference = meanPitch (rootPosition);
    constexpr int offsets[3] = { -12, 0, 12 };
    float bestCost = 1.0e9f;
    // If every candidate folds to nothing, best is returned as default-constructed.
    Voicing best;

    const int spread = clampIndex (settings.spread, numSpreads);
    // Each inversion from 0 to count - 1 is tried, each at an octave down, in place and an octave
    // up.
    for (int inversion = 0; inversion < shape.count; ++inversion)
    {
        // The offset only moves the arranged notes, so arrange each inversion once.
        int arranged[maxVoicingNotes];
        const int arrangedCount = arrangeNotes (shape, root, inversion, spread, arranged);
        for (const auto offset : offsets)
        {
            const Voicing candidate = placeNotes (arranged, arrangedCount, offset + settings.transposition, settings);
            if (candidate.count == 0)
                continue;
            // Example: a distance of 4 and a mean 2 semitones from the root-position mean cost 4 +
            // 0.35 * 2 = 4.7.
            const float cost = voicingDistance (candidate, previousNotes, previousCount)
                               + 0.35f * std::abs (meanPitch (candidate) - reference);
            // Near-equal costs keep the earlier candidate: lower inversion, then lower offset.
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
// Root and shape by mode

struct RootAndShape
{
    // False when the note should produce no chord; buildChord then returns false.
    bool plays = false;
    int root = 0;
    ChordShape shape;
};

bool inScale (uint16_t mask, int note)
{
    return ((mask >> pitchClass (note)) & 1u) != 0;
}

// The scale note that an out-of-scale note moves to (within 11 semitones and 0..127), or -1.
int moveIntoScale (int note, uint16_t mask, int rule)
{
    // Example: with 60 and 62 in the scale and 61 outside it, rule 0 gives 62, rule 1 gives 62,
    // and rule 2 gives 60. Candidates outside 0..127 never qualify.
    auto qualifies = [mask] (int candidate) { return candidate >= 0 && candidate <= 127 && inScale (mask, candidate); };
    auto search = [&] (int direction)
    {
        for (int d = 1; d <= 11; ++d)
            if (qualifies (note + direction * d))
                return note + direction * d;
        return -1;
    };

    switch (rule)
    {
        case 0: // nearest, the note above first at equal distance
            for (int d = 1; d <= 11; ++d)
            {
                if (qualifies (note + d))
                    return note + d;
                if (qualifies (note - d))
                    return note - d;
            }
            return -1;
        case 1: // above, then below
        {
            const int above = search (1);
            return above >= 0 ? above : search (-1);
        }
        case 2: // below, then above
        {
            const int below = search (-1);
            return below >= 0 ? below : search (1);
        }
        default: // "Ignorer"
            return -1;
    }
}

RootAndShape fromScale (const ChordSettings& settings, int note, int scale, int keyRoot)
{
    RootAndShape r;
    const uint16_t mask = scaleMask (scale, keyRoot);
    // An out-of-scale note either moves to a scale note or, when no move applies, plays nothing.
    const int root = inScale (mask, note) ? note : moveIntoScale (note, mask, settings.outOfScale);
    if (root < 0)
        return r;
    r.plays = true;
    r.root = root;
    r.shape = chordFromDegree (scale, degreeOfNote (scale, keyRoot, root), settings.chordType);
    return r;
}

RootAndShape fromWhiteKeys (const ChordSettings& settings, int note, int scale, int keyRoot, ChordResult& out)
{
    RootAndShape r;
    // Each pitch class maps to a degree through the whiteKeyDegree table. Black keys keep their
    // table degree but change the chord type, borrow the other scale, or play nothing, by
    // settings.blackKeys.
    const int p = pitchClass (note);
    const int degree = whiteKeyDegree[p];
    int chordType = settings.chordType;

    if (isBlackKey[p])
    {
        switch (settings.blackKeys)
        {
            case 0: chordType = 3; break;
            case 1: chordType = 2; break;
            case 2: chordType = 6; break;
            case 3:
                // The parallel scale lends both the chord and its root.
                scale = (! scaleHasInterval (scale, 3) || scaleHasInterval (scale, 4)) ? 1 : 0;
                out.borrowed = 1;
                break;
            default:
                return r;
        }
    }

    r.plays = true;
    r.shape = chordFromDegree (scale, degree, chordType);
    // The played note's octave, plus the key root, pulled down an octave when the key root is 6 or
    // more, plus the degree's semitone. Example: note 62, key root 7, semitone 0 gives 60 + 7 - 12
    // = 55.
    r.root = 12 * floorDiv (note, 12) + keyRoot - (keyRoot >= 6 ? 12 : 0) + degreeToSemitone (scale, degree);
    return r;
}

RootAndShape fromFixedShape (const ChordSettings& settings, const LearnedShape& learned, int note)
{
    RootAndShape r;
    r.plays = true;
    r.root = note;

    // The learned choice uses the learned intervals only with at least two tones. Otherwise it
    // falls back to the stored shape.
    const int choice = clampIndex (settings.fixedShape, numFixedShapeChoices);
    if (choice == learnedShapeChoice)
    {
        const int count = clampInt (learned.count, 0, maxShapeTones);
        if (count >= 2)
        {
            int intervals[maxShapeTones];
            for (int i = 0; i < count; ++i)
                intervals[i] = learned.intervals[i] > 127 ? 127 : learned.intervals[i];
            r.shape = chordFromShape (intervals, count, true);
            return r;
        }
    }

    const auto& fixed = getFixedShape (choice == learnedShapeChoice ? learnedFallbackShape : choice);
    int semitones[maxShapeTones];
    for (int i = 0; i < fixed.count; ++i)
        semitones[i] = fixed.semitones[i];
    r.shape = chordFromShape (semitones, fixed.count, choice == quartesFixedShape);
    return r;
}

RootAndShape fromPads (const ChordSettings& settings, const PadSet& pads, int note, int scale, int keyRoot,
                       int& inversion, ChordResult& out)
{
    RootAndShape r;
    // Only the eight notes from padBase upwards select a pad; any other note plays nothing.
    const int index = note - settings.padBase;
    if (index < 0 || index > 7)
        return r;
    out.padIndex = index;

    const PadSlot& pad = pads.pads[index];
    r.plays = true;
    r.shape = chordFromDegree (scale, pad.degree, pad.type);
    // At octave 0 the key root lands between 54 and 65. Example: key root 2 and a degree 4
    // semitones up give 48 + 2 + 12 + 4 = 66.
    r.root = 48 + keyRoot + (keyRoot < 6 ? 12 : 0) + 12 * pad.octave + degreeToSemitone (scale, pad.degree);
    // A pad's own inversion, which can also be the auto value, overrides the settings when it is
    // not negative.
    if (pad.inversion >= 0)
        inversion = pad.inversion;
    return r;
}

} // namespace

//==============================================================================

ChordShape chordFromDegree (int scale, int degree, int chordType)
{
    // Out-of-range indexes are clamped, not rejected.
    scale = clampIndex (scale, numScales);
    chordType = clampIndex (chordType, numChordTypes);
    // The shape depends only on the degree's place in the scale; reducing it keeps degree + step from overflowing.
    const int n = getScale (scale).noteCount;
    // Example: in a seven-note scale degree -1 becomes 6 and degree 9 becomes 2.
    degree = ((degree % n) + n) % n;

    if (chordType == clusterChordType)
        return clusterChord (scale, degree);
    if (isHeptatonic (scale))
        return heptatonicChord (scale, degree, chordType);
    return scaleIntervalChord (scale, degree, chordType);
}

ChordShape chordFromShape (const int* semitones, int length, bool keepOrder)
{
    ChordShape shape;
    shape.keepOrder = keepOrder;
    // A null or empty input still returns a shape with keepOrder set but no tones.
    if (semitones == nullptr || length <= 0)
        return shape;

    auto toneAt = [semitones] (int i) { return clampInt (semitones[i], 0, 127); };

    // Both flags are found before any tone is added, because each tone's role depends on the whole
    // set. A third counts only at exactly 3 or 4; a seventh counts in any octave.
    bool hasThird = false;
    bool hasSeventh = false;
    for (int i = 0; i < length; ++i)
    {
        const int tone = toneAt (i);
        hasThird = hasThird || tone == 3 || tone == 4;
        hasSeventh = hasSeventh || pitchClass (tone) == 10 || pitchClass (tone) == 11;
    }

    // Repeated pitch classes are dropped by addTone. Higher octaves of the root, such as 12 and
    // 24, stay because their role is Octave.
    for (int i = 0; i < length && shape.count < maxShapeTones; ++i)
    {
        const int tone = toneAt (i);
        addTone (shape, tone, roleOfShapeTone (tone, hasThird, hasSeventh));
    }
    sortShape (shape);
    return shape;
}

void reduceVoices (ChordShape& shape, int maxVoices, bool bassOn)
{
    // Even maxVoices 0 keeps one tone.
    const int limit = clampInt (maxVoices, 1, maxShapeTones);
    while (shape.count > limit)
    {
        int weakest = 0;
        float weakestScore = keepScore (shape, 0, bassOn);
        for (int i = 1; i < shape.count; ++i)
        {
            const float score = keepScore (shape, i, bassOn);
            if (score <= weakestScore) // on a tie the higher tone goes
            {
                weakest = i;
                weakestScore = score;
            }
        }
        removeTone (shape, weakest);
    }
}

Voicing voiceChord (const ChordShape& shape, int rootNote, int inversion, int extraOffset, const ChordSettings& settings)
{
    int notes[maxVoicingNotes];
    const int count = arrangeNotes (shape, rootNote, inversion, clampIndex (settings.spread, numSpreads), notes);
    return placeNotes (notes, count, extraOffset + settings.transposition, settings);
}

float meanPitch (const Voicing& voicing)
{
    const int count = clampInt (voicing.count, 0, maxVoicingNotes);
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += static_cast<float> (voicing.notes[i]);
    return sum / static_cast<float> (count);
}

bool buildChord (const ChordSettings& settings, const PadSet& pads, const LearnedShape& learned,
                 int note, const Voicing& previous, ChordResult& out)
{
    // The result is reset so fields such as padIndex, borrowed and bassNote never carry over from
    // an earlier call.
    out = ChordResult {};
    note = clampInt (note, 0, 127);
    const int keyRoot = pitchClass (settings.root);
    const int scale = clampIndex (settings.scale, numScales);
    // Fixed-inversion values are clamped to 0..3 later. Pads mode may replace this value.
    int inversion = settings.inversion;

    RootAndShape chord;
    switch (settings.mode)
    {
        case scaleMode: chord = fromScale (settings, note, scale, keyRoot); break;
        case whiteKeysMode: chord = fromWhiteKeys (settings, note, scale, keyRoot, out); break;
        case fixedShapeMode: chord = fromFixedShape (settings, learned, note); break;
        case padsMode: chord = fromPads (settings, pads, note, scale, keyRoot, inversion, out); break;
        default: return false;
    }
    if (! chord.plays || chord.shape.count == 0)
        return false;

    out.rootPc = pitchClass (chord.root);
    // rootPc is the chord as chosen, and soundingRootPc is after transposition.
    out.soundingRootPc = pitchClass (chord.root + settings.transposition);

    const int bass = clampInt (settings.bass, 0, 2);
    // Trimming happens before voicing, so inversion counts and the auto search see only the tones
    // kept.
    reduceVoices (chord.shape, settings.maxVoices, bass > 0);

    const Voicing voicing = inversion == autoInversion
                                ? voiceLedChord (chord.shape, chord.root, settings, previous)
                                : voiceChord (chord.shape, chord.root, clampInt (inversion, 0, 3), 0, settings);

    for (int i = 0; i < voicing.count; ++i)
        out.notes[i] = voicing.notes[i];
    out.count = voicing.count;

    if (voicing.count > 0 && bass > 0)
    {
        // The bass goes 1 to 12 semitones below the chord when it would not already lie below it.
        const int lowest = voicing.notes[0];
        // Bass 1 or 2 sets the octaves below the root. Example: root 60 with bass 1 gives 48. If
        // the lowest chord note is 45, 48 moves down 12 * floorDiv (15, 12) = 12 to 36. If the
        // lowest is also 48, it moves to 36 as well.
        int t = chord.root + settings.transposition - 12 * bass;
        if (t >= lowest)
            t -= 12 * floorDiv (t - lowest + 12, 12);
        // A bass note that would fall below 0 is reported as -1.
        out.bassNote = t < 0 ? -1 : t;
    }
    // False when folding into the range left no notes.
    return out.count > 0;
}
