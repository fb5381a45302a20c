/*
 * Checks analyseScales, which scores every root and scale pair against 12 pitch-class weights and
 * 12 bass weights and returns up to three candidates. play builds the weights from lists of notes,
 * and describe labels failures. The tests pin worked scores and tie order, and require scale
 * detection from typical note sets. They also cover an empty result when nothing is played and
 * NaN, infinite or negative weights treated as zero. Finite scores from overflowing totals, no
 * Chromatique answer, and how bass share and barely played tones change the score are covered too.
 */
#include "ScaleAnalysis.h"

#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using marivel::analyseScales;
using marivel::clampIndex;
using marivel::getScale;
using marivel::ScaleCandidate;
using marivel::sharpNoteNames;

namespace
{
// Pitch classes as semitones above C. Pitch class 1 has no name here and is written literally
// where used.
constexpr int C = 0, D = 2, Eb = 3, E = 4, F = 5, Fs = 6, G = 7, Ab = 8, A = 9, Bb = 10, B = 11;
// With noBass, play leaves every bass weight at zero.
constexpr int noBass = -1;

// Positions in the scale table read by getScale and reported in ScaleCandidate::scale. Positions
// 14 and 15 are not named here.
enum ScaleIndex
{
    Majeur = 0,
    MineurNaturel = 1,
    Dorien = 2,
    Phrygien = 3,
    PhrygienDominant = 4,
    MineurHarmonique = 5,
    MineurMelodique = 6,
    Lydien = 7,
    Mixolydien = 8,
    Locrien = 9,
    PentatoniqueMineure = 10,
    PentatoniqueMajeure = 11,
    Blues = 12,
    MineureHongroise = 13,
    Chromatique = 16
};

// Raw weights per pitch class, both zero-initialised, in the two arrays analyseScales takes.
struct Played
{
    float pc[12] = {};
    float bass[12] = {};
};

// Each listed pitch class played once (repeats add up); the bass, when given, once.
Played play (std::vector<int> notes, int bass)
{
    Played p;
    for (int n : notes)
        p.pc[n] += 1.0f;
    if (bass != noBass)
        p.bass[bass] = 1.0f;
    return p;
}

std::vector<ScaleCandidate> analyse (const Played& p)
{
    return analyseScales (p.pc, p.bass);
}

std::string describe (const ScaleCandidate& c)
{
    // The root passes through clampIndex (root, 12) before it indexes the twelve note names.
    return std::string (sharpNoteNames[clampIndex (c.root, 12)]) + " " + getScale (c.scale).name + " "
         + std::to_string (c.score);
}
} // namespace

TEST (ScaleAnalysis, WorkedExamples)
{
    struct Expected
    {
        int root;
        int scale;
        float score;
    };
    struct Case
    {
        const char* name;
        std::vector<int> notes;
        int bass;
        Expected ranking[3];
    };
    const Case cases[] = {
        // Equal scores keep the order scale then root, so the 5.56 tie goes to the lowest scale indices.
        { "C E G over C",
          { C, E, G },
          C,
          { { C, PentatoniqueMajeure, 5.62f }, { C, Majeur, 5.56f }, { C, PhrygienDominant, 5.56f } } },
        { "A twice and C D E F G B over A",
          { A, A, C, D, E, F, G, B },
          A,
          { { A, MineurNaturel, 5.36f }, { A, Dorien, 4.81f }, { A, Phrygien, 4.81f } } },
        { "C E G without bass",
          { C, E, G },
          noBass,
          { { C, PentatoniqueMajeure, 4.82f }, { C, Majeur, 4.76f }, { C, PhrygienDominant, 4.76f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = analyse (play (c.notes, c.bass));
        ASSERT_EQ (result.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (describe (result[static_cast<size_t> (i)]));
            EXPECT_EQ (result[static_cast<size_t> (i)].root, c.ranking[i].root);
            EXPECT_EQ (result[static_cast<size_t> (i)].scale, c.ranking[i].scale);
            EXPECT_NEAR (result[static_cast<size_t> (i)].score, c.ranking[i].score, 1e-4f);
        }
    }
}

TEST (ScaleAnalysis, EqualFitsTieExactly)
{
    // C E G over C: the heptatonic scales holding C, E and G with C as root all miss 4 of 7 tones.
    const auto result = analyse (play ({ C, E, G }, C));
    ASSERT_EQ (result.size(), 3u);
    // Exact equality: the tied candidates must produce bit-identical scores, not merely close
    // ones.
    EXPECT_EQ (result[1].score, result[2].score);
}

// With the white keys, the bass note alone picks the mode. The last case shows a minor triad
// ranking the minor pentatonic first.
TEST (ScaleAnalysis, PlayedNoteSetsFindTheirScale)
{
    const std::vector<int> whiteKeys { C, D, E, F, G, A, B };
    struct Case
    {
        const char* name;
        std::vector<int> notes;
        int bass;
        int root;
        int scale;
    };
    const Case cases[] = {
        { "white keys over C", whiteKeys, C, C, Majeur },
        { "white keys over D", whiteKeys, D, D, Dorien },
        { "white keys over E", whiteKeys, E, E, Phrygien },
        { "white keys over F", whiteKeys, F, F, Lydien },
        { "white keys over G", whiteKeys, G, G, Mixolydien },
        { "white keys over B", whiteKeys, B, B, Locrien },
        { "A harmonic minor over A", { A, B, C, D, E, F, Ab }, A, A, MineurHarmonique },
        { "A melodic minor over A", { A, B, C, D, E, Fs, Ab }, A, A, MineurMelodique },
        { "A Hungarian minor over A", { A, B, C, Eb, E, F, Ab }, A, A, MineureHongroise },
        { "C blues over C", { C, Eb, F, Fs, G, Bb }, C, C, Blues },
        { "E minor pentatonic over E", { E, G, A, B, D }, E, E, PentatoniqueMineure },
        { "D F A over D", { D, F, A }, D, D, PentatoniqueMineure },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = analyse (play (c.notes, c.bass));
        ASSERT_FALSE (result.empty());
        EXPECT_EQ (result[0].root, c.root) << describe (result[0]);
        EXPECT_EQ (result[0].scale, c.scale) << describe (result[0]);
    }
}

// An empty result needs no usable pitch-class weight. Bass weight alone does not count, and NaN,
// +inf, -inf and negative values are all unusable.
TEST (ScaleAnalysis, NothingPlayedGivesNoCandidate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Played silent;
    EXPECT_TRUE (analyse (silent).empty());

    Played onlyBass;
    onlyBass.bass[C] = 3.0f;
    EXPECT_TRUE (analyse (onlyBass).empty());

    Played unusable; // nothing usable left once the bad values count as zero
    unusable.pc[C] = nan;
    unusable.pc[E] = inf;
    unusable.pc[G] = -inf;
    unusable.pc[A] = -2.0f;
    EXPECT_TRUE (analyse (unusable).empty());
}

// Bad values placed on unplayed pitch classes and an unused bass note must leave the ranking and
// scores bitwise identical.
TEST (ScaleAnalysis, UnusableWeightsCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Played clean = play ({ C, E, G }, C);
    const auto expected = analyse (clean);

    for (float bad : { nan, inf, -inf, -1.0f })
    {
        SCOPED_TRACE (bad);
        Played dirty = clean;
        dirty.pc[Fs] = bad;
        dirty.pc[Bb] = bad;
        dirty.bass[D] = bad;
        const auto result = analyse (dirty);
        ASSERT_EQ (result.size(), expected.size());
        for (size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_EQ (result[i].root, expected[i].root);
            EXPECT_EQ (result[i].scale, expected[i].scale);
            EXPECT_EQ (result[i].score, expected[i].score);
        }
    }
}

TEST (ScaleAnalysis, HugeWeightsStillRankByTheirRatios)
{
    // Totals that overflow single precision must not turn the scores into NaN.
    const float big = std::numeric_limits<float>::max();
    // An empty list with noBass gives all-zero weights, which are then set to the float maximum.
    Played huge = play ({}, noBass);
    for (int p : { C, E, G })
        huge.pc[p] = big;
    huge.bass[C] = big;
    huge.bass[G] = big;

    const auto result = analyse (huge);
    ASSERT_EQ (result.size(), 3u);
    for (const auto& c : result)
        EXPECT_TRUE (std::isfinite (c.score));
    EXPECT_EQ (result[0].root, C);
    EXPECT_EQ (result[0].scale, PentatoniqueMajeure);
    // 5.22 is 5.62 - 0.8 x 0.5, since C holds half of a bass shared equally with G.
    EXPECT_NEAR (result[0].score, 5.22f, 1e-4f); // as C E G with C and G sharing the bass
}

TEST (ScaleAnalysis, NeverNamesTheChromaticScale)
{
    // All twelve pitch classes played over C must still yield three candidates, each in range and
    // never scale 16.
    Played everything = play ({ C, 1, D, Eb, E, F, Fs, G, Ab, A, Bb, B }, C);
    const auto result = analyse (everything);
    ASSERT_EQ (result.size(), 3u);
    for (const auto& c : result)
    {
        EXPECT_NE (c.scale, Chromatique);
        EXPECT_GE (c.scale, 0);
        EXPECT_LT (c.scale, 16);
        EXPECT_GE (c.root, 0);
        EXPECT_LT (c.root, 12);
    }
}

TEST (ScaleAnalysis, BassTotalZeroLeavesRootBassShareAtZero)
{
    // Without any bass, every score is the same as with a bass minus 0.8 x the root's bass share.
    const auto withBass = analyse (play ({ A, A, C, D, E, F, G, B }, A));
    const auto without = analyse (play ({ A, A, C, D, E, F, G, B }, noBass));
    ASSERT_EQ (without.size(), 3u);
    EXPECT_EQ (without[0].root, A);
    EXPECT_EQ (without[0].scale, MineurNaturel);
    EXPECT_NEAR (without[0].score, withBass[0].score - 0.8f, 1e-5f);
}

TEST (ScaleAnalysis, BarelyPlayedScaleTonesCountAsMissing)
{
    // A tone under 2 % of all playing is missing: here D and A at 1 % each against C E G.
    Played p = play ({}, C);
    // The weights total 100, so D and A each hold 1 %, under the 2 % threshold.
    p.pc[C] = 32.0f;
    p.pc[E] = 32.0f;
    p.pc[G] = 34.0f;
    p.pc[D] = 1.0f;
    p.pc[A] = 1.0f;
    const auto result = analyse (p);
    ASSERT_FALSE (result.empty());
    EXPECT_EQ (result[0].scale, PentatoniqueMajeure);
    // O = 1, P = 2 of 5, N = (32 + 0.5 * 34 + 0.3 * 32) / 100, Q = 1.
    EXPECT_NEAR (result[0].score, 1.6f * 0.586f + 4.0f + 0.8f - 0.35f * 2.0f / 5.0f, 1e-5f);
}
