#include "ChordBuilder.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace marivel
{

namespace
{
constexpr int maxShapeTones = 8;
constexpr int maxVoicingNotes = 12;
constexpr int learnedFallbackShape = toInt (FixedShape::Minor);

// ceil (a / 12) for a > 0
int octavesToCover (int a)
{
    return (a + 11) / 12;
}

//==============================================================================
// Small fixed-size note arrays, sorted in place (the standard sort and unique never allocate)

void sortNotes (int* notes, int count)
{
    std::sort (notes, notes + count);
}

// Sorts and drops repeats; returns the new count.
int sortUnique (int* notes, int count)
{
    if (std::adjacent_find (notes, notes + count, std::greater_equal<int>()) == notes + count)
        return count; // already ascending without repeats, as most arranged chords are
    sortNotes (notes, count);
    return static_cast<int> (std::unique (notes, notes + count) - notes);
}

//==============================================================================
// Chord shapes

void sortShape (ChordShape& shape)
{
    // Stable, so equal tones keep their order and their roles travel with them. By hand: the tones and
    // roles are two arrays, and the standard stable sort may allocate.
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
    if (role != NoteRole::Octave && hasPitchClass (shape, semitone))
        return;
    shape.semitones[shape.count] = static_cast<int8_t> (semitone);
    shape.roles[shape.count] = static_cast<int8_t> (role);
    ++shape.count;
}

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
    shape.keepOrder = chordType == toInt (ChordType::Fourths);
    sortShape (shape);
    return shape;
}

//==============================================================================
// Scales other than the heptatonic ones build chords from the intervals the scale allows.

struct Candidates
{
    int8_t intervals[3];
    int8_t count;
    NoteRole role;
};

constexpr Candidates thirdCandidates { { 3, 4 }, 2, NoteRole::Third };
constexpr Candidates thirdStandInCandidates { { 5, 2 }, 2, NoteRole::Suspended };
constexpr Candidates sus2Candidates { { 2, 1 }, 2, NoteRole::Suspended };
constexpr Candidates sus4Candidates { { 5, 6 }, 2, NoteRole::Suspended };
constexpr Candidates fifthCandidates { { 7, 6, 8 }, 3, NoteRole::Fifth };
constexpr Candidates sixthCandidates { { 9, 8 }, 2, NoteRole::Sixth };
constexpr Candidates seventhCandidates { { 10, 11, 9 }, 3, NoteRole::Seventh };
constexpr Candidates ninthCandidates { { 14, 13, 15 }, 3, NoteRole::Ninth };
constexpr Candidates eleventhCandidates { { 17, 18, 16 }, 3, NoteRole::Eleventh };
constexpr Candidates thirteenthCandidates { { 21, 20, 22 }, 3, NoteRole::Thirteenth };
constexpr int8_t fourthSteps[3] = { 5, 6, 4 };

struct IntervalPicker
{
    uint16_t keyMask; // the scale's pitch classes on key root 0
    int chordRootOffset;

    bool allows (int interval) const { return ((keyMask >> pitchClass (chordRootOffset + interval)) & 1u) != 0; }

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
    const IntervalPicker picker { scaleMask (scale, 0), degreeToSemitone (scale, degree) };
    ChordShape shape;
    addTone (shape, 0, NoteRole::Root);

    switch (chordType)
    {
        case toInt (ChordType::Fifth):
            picker.addFirstAllowed (shape, fifthCandidates);
            addTone (shape, 12, NoteRole::Octave);
            break;
        case toInt (ChordType::Sus2):
            picker.addFirstAllowed (shape, sus2Candidates);
            picker.addFirstAllowed (shape, fifthCandidates);
            break;
        case toInt (ChordType::Sus4):
            picker.addFirstAllowed (shape, sus4Candidates);
            picker.addFirstAllowed (shape, fifthCandidates);
            break;
        case toInt (ChordType::Fourths): picker.addStackedFourths (shape); break;
        default:
        {
            const auto type = static_cast<ChordType> (chordType);
            const bool eleventh = type == ChordType::Eleventh || type == ChordType::Thirteenth;
            const bool seventh = type == ChordType::Seventh || type == ChordType::Ninth || eleventh;
            const bool ninth = type == ChordType::Ninth || type == ChordType::Add9 || eleventh;
            picker.addThirdOrStandIn (shape);
            picker.addFirstAllowed (shape, fifthCandidates);
            if (type == ChordType::Sixth)
                picker.addFirstAllowed (shape, sixthCandidates);
            if (seventh)
                picker.addFirstAllowed (shape, seventhCandidates);
            if (ninth)
                picker.addFirstAllowed (shape, ninthCandidates);
            if (eleventh)
                picker.addFirstAllowed (shape, eleventhCandidates);
            if (type == ChordType::Thirteenth)
                picker.addFirstAllowed (shape, thirteenthCandidates);
            break;
        }
    }

    shape.keepOrder = chordType == toInt (ChordType::Fourths);
    sortShape (shape);
    return shape;
}

// The role of a fixed or learned tone, from its pitch class and whether it lies within the first octave.
NoteRole roleOfShapeTone (int tone, bool hasThird, bool hasSeventh)
{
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

float keepScore (const ChordShape& shape, int index, bool bassOn)
{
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
        case NoteRole::Stacked:
        default: return 4.0f;
    }
}

void removeTone (ChordShape& shape, int index)
{
    for (int i = index + 1; i < shape.count; ++i)
    {
        shape.semitones[i - 1] = shape.semitones[i];
        shape.roles[i - 1] = shape.roles[i];
    }
    --shape.count;
}

//==============================================================================
// Voicing steps

// The lowest note goes up an octave; the rest stay sorted, so it only has to move into place.
void raiseLowestNote (int* notes, int count)
{
    const int raised = notes[0] + 12;
    int i = 1;
    for (; i < count && notes[i] < raised; ++i)
        notes[i - 1] = notes[i];
    notes[i - 1] = raised;
}

void applyInversion (int* notes, int count, int inversion)
{
    if (count <= 1)
        return;
    const int steps = ((inversion % count) + count) % count;
    for (int i = 0; i < steps; ++i)
        raiseLowestNote (notes, count);
}

void raiseOddPositions (int* notes, int count)
{
    if (count <= 2)
        return;
    for (int i = 1; i < count; i += 2)
        notes[i] += 12;
    sortNotes (notes, count);
}

void applySpread (int* notes, int count, int spread)
{
    switch (spread)
    {
        case toInt (Spread::Open): raiseOddPositions (notes, count); break;
        case toInt (Spread::Wide):
            raiseOddPositions (notes, count);
            if (count >= 2)
                notes[0] -= 12;
            break;
        case toInt (Spread::Drop2):
            if (count >= 3)
                notes[count - 2] -= 12;
            break;
        case toInt (Spread::Drop3):
            if (count >= 4)
                notes[count - 3] -= 12;
            else if (count == 3)
                notes[0] -= 12;
            break;
        default: break; // "Serré"
    }
}

// A shape's notes on a root, sorted and unique; returns their count.
int chordNotes (const ChordShape& shape, int rootNote, int* notes)
{
    const int count = std::clamp (shape.count, 0, maxShapeTones);
    for (int i = 0; i < count; ++i)
        notes[i] = rootNote + shape.semitones[i];
    return sortUnique (notes, count);
}

// Sorted (inverted) notes spread into `spreadOut`, sorted and unique; returns their count.
int spreadNotes (const int* notes, int count, int spread, int* spreadOut)
{
    for (int i = 0; i < count; ++i)
        spreadOut[i] = notes[i];
    applySpread (spreadOut, count, spread);
    return sortUnique (spreadOut, count);
}

// Notes of a shape on a root, inverted and spread, sorted and unique; returns their count.
int arrangeNotes (const ChordShape& shape, int rootNote, int inversion, int spread, int* notes)
{
    int inverted[maxVoicingNotes];
    const int count = chordNotes (shape, rootNote, inverted);
    applyInversion (inverted, count, inversion);
    return spreadNotes (inverted, count, spread, notes);
}

struct NoteRange
{
    int lo;
    int hi;
};

// The low and high note settings, clamped to 0..127, in either order.
NoteRange noteRangeOf (const ChordSettings& settings)
{
    const int a = std::clamp (settings.lowNote, 0, 127);
    const int b = std::clamp (settings.highNote, 0, 127);
    return { std::min (a, b), std::max (a, b) };
}

// `shift` plus the octaves that move sorted notes towards the range as a whole: up until the lowest
// is in, else down until the highest is in.
int shiftTowardsRange (const int* sorted, int count, int shift, NoteRange range)
{
    const int lowest = sorted[0] + shift;
    const int highest = sorted[count - 1] + shift;
    if (lowest < range.lo)
        return shift + 12 * octavesToCover (range.lo - lowest);
    if (highest > range.hi)
        return shift - 12 * octavesToCover (highest - range.hi);
    return shift;
}

// Sorted, unique notes moved by a whole-chord shift, then each note still outside folded in on its own;
// a range narrower than an octave can lose notes. Writes sorted, unique notes to `out`; returns their count.
int foldIntoRange (const int* sorted, int count, int shift, NoteRange range, int* out)
{
    bool folded = false;
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        int t = sorted[i] + shift;
        if (t < range.lo)
        {
            t += 12 * octavesToCover (range.lo - t);
            folded = true;
        }
        else if (t > range.hi)
        {
            t -= 12 * octavesToCover (t - range.hi);
            folded = true;
        }
        if (t >= range.lo && t <= range.hi)
            out[kept++] = t;
    }
    // Only folded notes can break the order or land on another note.
    if (! folded)
        return kept;
    const int unique = sortUnique (out, kept);
    for (int i = unique; i < kept; ++i)
        out[i] = 0; // no stale repeats left behind the notes
    return unique;
}

// Arranged (sorted, unique) notes shifted and placed in the note range; returns their count.
int placeNotes (const int* arranged, int count, int shift, NoteRange range, int* out)
{
    if (count == 0)
        return 0;
    return foldIntoRange (arranged, count, shiftTowardsRange (arranged, count, shift, range), range, out);
}

//==============================================================================
// "Auto" inversion: the candidate closest to the previous chord, kept near its root-position register.
// It runs for every note-on, so each inversion is built from the one before and candidates are
// scored in place; only the best is copied.

// Single-precision sums of integers are exact while every partial sum stays below 2^24, so for notes
// this close to the MIDI range, integer sums give the very same floats as summing term by term.
constexpr int integerSumLimit = 1 << 19;

bool fitsIntegerSums (const int* notes, int count)
{
    for (int i = 0; i < count; ++i)
        if (notes[i] < -integerSumLimit || notes[i] > integerSumLimit)
            return false;
    return true;
}

int sumOf (const int* notes, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += notes[i];
    return sum;
}

// Adds, note by note in order, each note's distance to the nearest note of another chord (both sorted).
template <typename Sum>
void addNearestDistances (Sum& sum, const int* notes, int count, const int* others, int otherCount)
{
    int k = 0;
    for (int j = 0; j < count; ++j)
    {
        const int note = notes[j];
        while (k + 1 < otherCount && others[k + 1] <= note)
            ++k;
        int nearest = std::abs (note - others[k]);
        if (k + 1 < otherCount && others[k + 1] - note < nearest)
            nearest = others[k + 1] - note;
        sum += static_cast<Sum> (nearest);
    }
}

// Distance from the candidate (notes + shift) to the previous chord: notes paired in order when the
// counts match, else the mean of both nearest-note sums. Sum is int when fitsIntegerSums holds for
// the previous chord, float (term by term, in the same order) otherwise.
template <typename Sum>
float voicingDistance (const int* notes, int count, int shift, const int* previous, int previousCount)
{
    Sum sum = 0;
    if (count == previousCount)
    {
        for (int j = 0; j < count; ++j)
            sum += static_cast<Sum> (std::abs (notes[j] + shift - previous[j]));
        return static_cast<float> (sum);
    }
    int candidate[maxVoicingNotes];
    for (int j = 0; j < count; ++j)
        candidate[j] = notes[j] + shift;
    addNearestDistances (sum, candidate, count, previous, previousCount);
    addNearestDistances (sum, previous, previousCount, candidate, count);
    return 0.5f * static_cast<float> (sum);
}

// One inversion, spread: sorted, unique notes and their sum.
struct ArrangedNotes
{
    int notes[maxVoicingNotes];
    int count = 0;
    int sum = 0;
};

struct VoiceLeadingSearch
{
    NoteRange range {};
    int previous[maxVoicingNotes] {};
    int previousCount = 0;
    int previousSum = 0; // kept only when integerSums holds
    bool integerSums = true;
    float reference = 0.0f; // mean pitch of the root position

    float bestCost = 1.0e9f;
    Voicing best;

    // Scores one inversion at each octave offset, in order.
    void tryOffsets (const ArrangedNotes& arranged, int transposition)
    {
        constexpr int offsets[3] = { -12, 0, 12 };
        int shifts[3];
        for (int o = 0; o < 3; ++o)
        {
            const int shift = shiftTowardsRange (arranged.notes, arranged.count, offsets[o] + transposition, range);
            shifts[o] = shift;
            // The range can bring two offsets to the same place; the repeat cannot beat its first copy.
            if ((o > 0 && shift == shifts[0]) || (o > 1 && shift == shifts[1]))
                continue;

            const int lowest = arranged.notes[0] + shift;
            const int highest = arranged.notes[arranged.count - 1] + shift;
            if (lowest >= range.lo && highest <= range.hi)
            {
                // Nothing to fold: score the shifted notes where they are.
                tryCandidate (arranged.notes, arranged.count, shift, arranged.sum + arranged.count * shift);
                continue;
            }
            int notes[maxVoicingNotes];
            const int count = foldIntoRange (arranged.notes, arranged.count, shift, range, notes);
            if (count > 0)
                tryCandidate (notes, count, 0, sumOf (notes, count));
        }
    }

    // The candidate is notes + shift; noteSum is the sum of those candidate notes.
    void tryCandidate (const int* notes, int count, int shift, int noteSum)
    {
        const float mean = static_cast<float> (noteSum) / static_cast<float> (count);
        const float registerCost = 0.35f * std::abs (mean - reference);
        if (integerSums && count == previousCount)
        {
            // The paired distance is at least |sum of the differences|, and rounding keeps that order,
            // so a candidate whose bound already misses the bar cannot win: skip scoring it.
            const float bound = static_cast<float> (std::abs (noteSum - previousSum)) + registerCost;
            if (! (bound < bestCost - 0.0001f))
                return;
        }
        const float distance = integerSums ? voicingDistance<int> (notes, count, shift, previous, previousCount)
                                           : voicingDistance<float> (notes, count, shift, previous, previousCount);
        const float cost = distance + registerCost;
        // Near-equal costs keep the earlier candidate: lower inversion, then lower offset.
        if (cost < bestCost - 0.0001f)
        {
            bestCost = cost;
            for (int i = 0; i < count; ++i)
                best.notes[i] = notes[i] + shift;
            best.count = count;
        }
    }
};

Voicing voiceLedChord (const ChordShape& shape, int root, const ChordSettings& settings, const Voicing& previous)
{
    const int spread = clampIndex (settings.spread, numSpreads);
    int inverted[maxVoicingNotes]; // before the spread, inverted one step at a time
    const int noteCount = chordNotes (shape, root, inverted);
    ArrangedNotes arranged;
    arranged.count = spreadNotes (inverted, noteCount, spread, arranged.notes);

    VoiceLeadingSearch search;
    search.range = noteRangeOf (settings);
    Voicing rootPosition;
    rootPosition.count =
        placeNotes (arranged.notes, arranged.count, settings.transposition, search.range, rootPosition.notes);

    search.previousCount = std::clamp (previous.count, 0, maxVoicingNotes);
    if (search.previousCount == 0)
        return rootPosition;
    for (int i = 0; i < search.previousCount; ++i)
        search.previous[i] = previous.notes[i];
    sortNotes (search.previous, search.previousCount);
    search.integerSums = fitsIntegerSums (search.previous, search.previousCount);
    if (search.integerSums)
        search.previousSum = sumOf (search.previous, search.previousCount);
    // Voiced notes lie in 0..127, so their integer sum is exact.
    search.reference = rootPosition.count == 0 ? 0.0f
                                               : static_cast<float> (sumOf (rootPosition.notes, rootPosition.count))
                                                     / static_cast<float> (rootPosition.count);

    // Inversions past the distinct note count repeat earlier candidates, which cannot win.
    const int inversions = std::min (noteCount, shape.count);
    for (int inversion = 0; inversion < inversions; ++inversion)
    {
        if (inversion > 0)
        {
            raiseLowestNote (inverted, noteCount);
            arranged.count = spreadNotes (inverted, noteCount, spread, arranged.notes);
        }
        arranged.sum = sumOf (arranged.notes, arranged.count);
        search.tryOffsets (arranged, settings.transposition);
    }
    return search.best;
}

//==============================================================================
// Root and shape by mode

struct RootAndShape
{
    bool plays = false;
    int root = 0;
    ChordShape shape;
};

// The scale note that an out-of-scale note moves to (within 11 semitones and 0..127), or -1.
int moveIntoScale (int note, uint16_t mask, int rule)
{
    auto qualifies = [mask] (int candidate) { return candidate >= 0 && candidate <= 127 && inScale (mask, candidate); };
    auto search = [&] (int direction) {
        for (int d = 1; d <= 11; ++d)
            if (qualifies (note + direction * d))
                return note + direction * d;
        return -1;
    };

    switch (rule)
    {
        case toInt (OutOfScaleRule::Nearest): // the note above first at equal distance
            for (int d = 1; d <= 11; ++d)
            {
                if (qualifies (note + d))
                    return note + d;
                if (qualifies (note - d))
                    return note - d;
            }
            return -1;
        case toInt (OutOfScaleRule::Above): // then below
        {
            const int above = search (1);
            return above >= 0 ? above : search (-1);
        }
        case toInt (OutOfScaleRule::Below): // then above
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
    const int p = pitchClass (note);
    const int degree = whiteKeyDegree[p];
    int chordType = settings.chordType;

    if (isBlackKey[p])
    {
        switch (settings.blackKeys)
        {
            case toInt (BlackKeyRule::Sus4): chordType = toInt (ChordType::Sus4); break;
            case toInt (BlackKeyRule::Sus2): chordType = toInt (ChordType::Sus2); break;
            case toInt (BlackKeyRule::Ninth): chordType = toInt (ChordType::Ninth); break;
            case toInt (BlackKeyRule::ParallelMode):
                // The parallel scale lends both the chord and its root.
                scale = (! scaleHasInterval (scale, 3) || scaleHasInterval (scale, 4)) ? toInt (Scale::NaturalMinor)
                                                                                       : toInt (Scale::Major);
                out.borrowed = 1;
                break;
            default: return r; // "Muettes"
        }
    }

    r.plays = true;
    r.shape = chordFromDegree (scale, degree, chordType);
    r.root = 12 * floorDiv (note, 12) + keyRoot - (keyRoot >= 6 ? 12 : 0) + degreeToSemitone (scale, degree);
    return r;
}

RootAndShape fromFixedShape (const ChordSettings& settings, const LearnedShape& learned, int note)
{
    RootAndShape r;
    r.plays = true;
    r.root = note;

    // Only the "Appris" choice itself plays the learned shape; any other index reads the fixed table.
    const bool learnedChoice = settings.fixedShape == toInt (FixedShape::Learned);
    if (learnedChoice)
    {
        const int count = std::clamp (learned.count, 0, maxShapeTones);
        if (count >= 2)
        {
            int intervals[maxShapeTones];
            for (int i = 0; i < count; ++i)
                intervals[i] = std::min (static_cast<int> (learned.intervals[i]), 127);
            r.shape = chordFromShape (intervals, count, true);
            return r;
        }
    }

    const int choice = learnedChoice ? learnedFallbackShape : clampIndex (settings.fixedShape, numFixedShapes);
    const auto& fixed = getFixedShape (choice);
    int semitones[maxShapeTones];
    for (int i = 0; i < fixed.count; ++i)
        semitones[i] = fixed.semitones[i];
    r.shape = chordFromShape (semitones, fixed.count, choice == toInt (FixedShape::Fourths));
    return r;
}

RootAndShape fromPads (const ChordSettings& settings, const PadSet& pads, int note, int scale, int keyRoot,
                       int& inversion, ChordResult& out)
{
    RootAndShape r;
    const int index = note - settings.padBase;
    if (index < 0 || index > 7)
        return r;
    out.padIndex = index;

    const PadSlot& pad = pads.pads[index];
    r.plays = true;
    r.shape = chordFromDegree (scale, pad.degree, pad.type);
    r.root = 48 + keyRoot + (keyRoot < 6 ? 12 : 0) + 12 * pad.octave + degreeToSemitone (scale, pad.degree);
    if (pad.inversion >= 0)
        inversion = pad.inversion;
    return r;
}

} // namespace

//==============================================================================

ChordShape chordFromDegree (int scale, int degree, int chordType)
{
    scale = clampIndex (scale, numScales);
    chordType = clampIndex (chordType, numChordTypes);
    // The shape depends only on the degree's place in the scale; reducing it keeps degree + step from overflowing.
    const int n = getScale (scale).noteCount;
    degree = ((degree % n) + n) % n;

    if (chordType == toInt (ChordType::Cluster))
        return clusterChord (scale, degree);
    if (isHeptatonic (scale))
        return heptatonicChord (scale, degree, chordType);
    return scaleIntervalChord (scale, degree, chordType);
}

ChordShape chordFromShape (const int* semitones, int length, bool keepOrder)
{
    ChordShape shape;
    shape.keepOrder = keepOrder;
    if (semitones == nullptr || length <= 0)
        return shape;

    auto toneAt = [semitones] (int i) { return std::clamp (semitones[i], 0, 127); };

    bool hasThird = false;
    bool hasSeventh = false;
    for (int i = 0; i < length; ++i)
    {
        const int tone = toneAt (i);
        hasThird = hasThird || tone == 3 || tone == 4;
        hasSeventh = hasSeventh || pitchClass (tone) == 10 || pitchClass (tone) == 11;
    }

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
    const int limit = std::clamp (maxVoices, 1, maxShapeTones);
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

Voicing voiceChord (const ChordShape& shape, int rootNote, int inversion, int extraOffset,
                    const ChordSettings& settings)
{
    int notes[maxVoicingNotes];
    const int count = arrangeNotes (shape, rootNote, inversion, clampIndex (settings.spread, numSpreads), notes);
    Voicing voicing;
    voicing.count =
        placeNotes (notes, count, extraOffset + settings.transposition, noteRangeOf (settings), voicing.notes);
    return voicing;
}

float meanPitch (const Voicing& voicing)
{
    const int count = std::clamp (voicing.count, 0, maxVoicingNotes);
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += static_cast<float> (voicing.notes[i]);
    return sum / static_cast<float> (count);
}

bool buildChord (const ChordSettings& settings, const PadSet& pads, const LearnedShape& learned, int note,
                 const Voicing& previous, ChordResult& out)
{
    out = ChordResult {};
    note = std::clamp (note, 0, 127);
    const int keyRoot = pitchClass (settings.root);
    const int scale = clampIndex (settings.scale, numScales);
    int inversion = settings.inversion;

    RootAndShape chord;
    switch (static_cast<HarmonyMode> (settings.mode))
    {
        case HarmonyMode::Scale: chord = fromScale (settings, note, scale, keyRoot); break;
        case HarmonyMode::WhiteKeys: chord = fromWhiteKeys (settings, note, scale, keyRoot, out); break;
        case HarmonyMode::FixedShape: chord = fromFixedShape (settings, learned, note); break;
        case HarmonyMode::Pads: chord = fromPads (settings, pads, note, scale, keyRoot, inversion, out); break;
        default: return false;
    }
    if (! chord.plays || chord.shape.count == 0)
        return false;

    out.rootPc = pitchClass (chord.root);
    out.soundingRootPc = pitchClass (chord.root + settings.transposition);

    const int bass = std::clamp (settings.bass, toInt (BassChoice::Off), toInt (BassChoice::TwoOctavesDown));
    const bool bassOn = bass != toInt (BassChoice::Off);
    reduceVoices (chord.shape, settings.maxVoices, bassOn);

    const Voicing voicing =
        inversion == toInt (Inversion::Auto)
            ? voiceLedChord (chord.shape, chord.root, settings, previous)
            : voiceChord (chord.shape, chord.root,
                          std::clamp (inversion, toInt (Inversion::Root), toInt (Inversion::Third)), 0, settings);

    for (int i = 0; i < voicing.count; ++i)
        out.notes[i] = voicing.notes[i];
    out.count = voicing.count;

    if (voicing.count > 0 && bassOn)
    {
        // The bass goes 1 to 12 semitones below the chord when it would not already lie below it; the
        // choice's value is its octaves down.
        const int lowest = voicing.notes[0];
        int t = chord.root + settings.transposition - 12 * bass;
        if (t >= lowest)
            t -= 12 * floorDiv (t - lowest + 12, 12);
        out.bassNote = t < 0 ? -1 : t;
    }
    return out.count > 0;
}

} // namespace marivel
