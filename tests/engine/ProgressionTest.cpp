/*
 * Checks the progression engine against fixed reference values. It covers the xorshift32 step, the
 * eight pads that generateProgression builds from a style, a scale and a seed, and the per-degree
 * weights and top-three suggestions of nextDegreeWeights and suggestNextDegrees. Pads are compared
 * one by one through expectPads, or as whole sets through samePads. Out-of-range styles, scales
 * and degrees are also exercised to show how each function clamps or wraps them.
 */
#include "Progression.h"

#include "SameRecords.h"

#include <gtest/gtest.h>

#include <vector>

using marivel::generateProgression;
using marivel::nextDegreeWeights;
using marivel::PadSet;
using marivel::suggestNextDegrees;
using marivel::xorshift32;

namespace
{
// Pad type codes as generateProgression reports them in pad.type. The Mental test also accepts the
// unnamed values 10 and 11.
constexpr int Tri = 1, S2 = 2, S4 = 3, C7 = 5, C9 = 6, C11 = 8;

struct PadExpect
{
    int degree;
    int type;
};

// The ASSERT returns from the helper when the list is not exactly eight long, so the loop never
// reads past the vector. Every pad must also carry inversion 4 and octave 0, whatever the
// expectation.
void expectPads (const PadSet& pads, const std::vector<PadExpect>& expected)
{
    ASSERT_EQ (expected.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        // Labels each failure with the pad index, since one call checks all eight pads.
        SCOPED_TRACE (i);
        EXPECT_EQ (pads.pads[i].degree, expected[static_cast<size_t> (i)].degree);
        EXPECT_EQ (pads.pads[i].type, expected[static_cast<size_t> (i)].type);
        EXPECT_EQ (pads.pads[i].inversion, 4);
        EXPECT_EQ (pads.pads[i].octave, 0);
    }
}
} // namespace

TEST (Xorshift32, StepsFromSeedSeven)
{
    EXPECT_EQ (xorshift32 (7u), 1892583u);
    EXPECT_EQ (xorshift32 (1892583u), 470389255u);
    // Zero is a fixed point of the step: a zero state would never change. This is why seed 0 needs
    // the fallback checked below.
    EXPECT_EQ (xorshift32 (0u), 0u);
}

TEST (GenerateProgression, FirstPadsOfANewProcessor)
{
    // Seed 7: a = 3 (phrase 11), b = 1 (phrase 9) of the Hypnotic minor group.
    expectPads (generateProgression (1, 1, 7u),
                { { 0, C11 }, { 0, C9 }, { 6, C7 }, { 6, S4 }, { 0, C9 }, { 6, C7 }, { 0, C9 }, { 5, C7 } });
}

TEST (GenerateProgression, SeedZeroActsAsFallbackSeed)
{
    // Seed 0 must give exactly the pads of seed 0x1234567, so the generator never starts its
    // stepping from zero.
    EXPECT_TRUE (samePads (generateProgression (1, 1, 0u), generateProgression (1, 1, 0x1234567u)));
    // a = 0 (phrase 8), b = 3 (phrase 11).
    expectPads (generateProgression (1, 1, 0u),
                { { 0, C7 }, { 0, S2 }, { 5, C7 }, { 0, C9 }, { 0, C11 }, { 0, C9 }, { 6, C7 }, { 6, S4 } });
}

TEST (GenerateProgression, MajorKeysUseTheMajorGroup)
{
    // Same seed as a new processor, "Majeur": phrases 15 and 13.
    expectPads (generateProgression (1, 0, 7u),
                { { 0, C11 }, { 0, C9 }, { 1, C7 }, { 1, S4 }, { 0, C9 }, { 4, S4 }, { 0, C9 }, { 3, C7 } });
}

TEST (GenerateProgression, ShortScalesWrapDegreesAndUseTheMinorGroup)
{
    // "Pentatonique majeure" has a major third but five notes: minor group, degree 6 -> 1.
    const auto pads = generateProgression (1, 11, 7u);
    // Degree 6 from the minor group wraps in a five-note scale: 6 mod 5 = 1.
    EXPECT_EQ (pads.pads[2].degree, 1);
    EXPECT_EQ (pads.pads[3].degree, 1);
    EXPECT_EQ (pads.pads[7].degree, 0); // 5 mod 5
    EXPECT_EQ (pads.pads[0].type, C11);
}

TEST (GenerateProgression, StyleIsClampedAndPhrasesNeverRepeat)
{
    // Styles clamp to the range 0..3: -3 behaves as 0 and 9 as 3.
    EXPECT_TRUE (samePads (generateProgression (-3, 1, 99u), generateProgression (0, 1, 99u)));
    EXPECT_TRUE (samePads (generateProgression (9, 1, 99u), generateProgression (3, 1, 99u)));

    // For every seed from 1 to 199, pads 0-3 must differ from pads 4-7 in at least one degree or
    // type.
    for (uint32_t seed = 1; seed < 200; ++seed)
    {
        const auto pads = generateProgression (2, 0, seed);
        bool same = true;
        for (int k = 0; k < 4; ++k)
            same = same && pads.pads[k].degree == pads.pads[k + 4].degree && pads.pads[k].type == pads.pads[k + 4].type;
        EXPECT_FALSE (same) << "seed " << seed;
    }
}

TEST (GenerateProgression, MentalUsesTriadsClustersAndFourths)
{
    const auto pads = generateProgression (3, 0, 12345u);
    for (const auto& pad : pads.pads)
        EXPECT_TRUE (pad.type == Tri || pad.type == 10 || pad.type == 11);
}

struct WeightCase
{
    const char* label;
    int scale;
    int degree;
    int style;
    // Degrees past the scale's size are expected to weigh exactly 0 out to all 12 slots.
    std::vector<float> weights; // the scale's note count
    // Top three degrees in ranked order. Equal weights rank the lower degree first, as in Phrygien
    // tonic (3, 5, 6 all at 0.8) and Chromatique tonic (2 first among the 0.35s).
    std::vector<int> suggestions;
};

TEST (NextDegreeWeights, ReferenceCases)
{
    // Suggestions follow the weights in descending order, e.g. Majeur from V: 0.9 at 0, 0.7 at 5,
    // 0.5 at 3. The Hypnotic row is the style-0 row with degrees 1, 2, 3 and 5 times 0.85 (0.7 x
    // 0.85 = 0.595), the tonic at 1.0 and degree 6 times 1.1. Degree -1 and degree 9 wrap to 6 and
    // 2 of a seven-note scale. Style 7 gives the Mental row.
    const std::vector<WeightCase> cases = {
        { "Majeur from V", 0, 4, 0, { 0.9f, 0.2f, 0.3f, 0.5f, 0.0f, 0.7f, 0.1f }, { 0, 5, 3 } },
        { "Majeur from V, Hypnotic", 0, 4, 1, { 1.0f, 0.17f, 0.255f, 0.425f, 0.0f, 0.595f, 0.11f }, { 0, 5, 3 } },
        { "Phrygien tonic", 3, 0, 0, { 0.0f, 0.75f, 0.4f, 0.8f, 0.5f, 0.8f, 0.8f }, { 3, 5, 6 } },
        { "Phrygien from II", 3, 1, 0, { 0.95f, 0.0f, 0.2f, 0.3f, 0.7f, 0.2f, 0.4f }, { 0, 4, 6 } },
        { "Pentatonique mineure from 3", 10, 2, 0, { 0.9f, 0.6f, 0.0f, 0.6f, 0.35f }, { 0, 1, 3 } },
        { "Chromatique tonic",
          16,
          0,
          0,
          { 0.0f, 0.6f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.6f },
          { 1, 11, 2 } },
        { "Degree -1 is the seventh", 0, -1, 0, { 0.9f, 0.1f, 0.5f, 0.2f, 0.2f, 0.3f, 0.0f }, { 0, 2, 5 } },
        { "Degree 9 is the third", 0, 9, 0, { 0.2f, 0.4f, 0.0f, 0.6f, 0.2f, 0.9f, 0.1f }, { 5, 3, 1 } },
        { "Tech House lifts IV and V", 0, 0, 2, { 0.0f, 0.6f, 0.3f, 1.0f, 0.92f, 0.8f, 0.1f }, { 3, 4, 5 } },
        { "Mental lifts II", 0, 0, 3, { 0.0f, 0.78f, 0.3f, 0.9f, 0.8f, 0.8f, 0.1f }, { 3, 4, 5 } },
        { "Style out of range counts as Mental", 0, 0, 7, { 0.0f, 0.78f, 0.3f, 0.9f, 0.8f, 0.8f, 0.1f }, { 3, 4, 5 } },
        { "Mental leaves short scales alone", 10, 2, 3, { 0.9f, 0.6f, 0.0f, 0.6f, 0.35f }, { 0, 1, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto w = nextDegreeWeights (c.scale, c.degree, c.style);
        // All twelve slots are checked, so a scale with fewer notes must leave the tail at zero.
        for (size_t j = 0; j < 12; ++j)
            EXPECT_NEAR (w.weights[j], j < c.weights.size() ? c.weights[j] : 0.0f, 1.0e-5f) << "degree " << j;

        const auto s = suggestNextDegrees (c.scale, c.degree, c.style);
        for (size_t p = 0; p < 3; ++p)
            EXPECT_EQ (s.degrees[p], c.suggestions[p]) << "place " << p;
    }
}

TEST (SuggestNextDegrees, ShortScaleRanksNeighboursAfterTheTonic)
{
    // Hirajoshi from the tonic: both circular neighbours (0.6), then the lower of the far degrees.
    const auto s = suggestNextDegrees (15, 0, 0);
    EXPECT_EQ (s.degrees[0], 1);
    EXPECT_EQ (s.degrees[1], 4);
    EXPECT_EQ (s.degrees[2], 2);
}

// Every scale 0..16 and style 0..3 is crossed with raw degrees 0..11, even past a short scale's
// size. None of the three suggestions may equal the degree passed in.
TEST (SuggestNextDegrees, NeverSuggestsTheCurrentDegree)
{
    for (int scale = 0; scale < 17; ++scale)
        for (int style = 0; style < 4; ++style)
            for (int degree = 0; degree < 12; ++degree)
            {
                const auto s = suggestNextDegrees (scale, degree, style);
                for (int p = 0; p < 3; ++p)
                    EXPECT_NE (s.degrees[p], degree) << "scale " << scale << " style " << style;
            }
}

TEST (SuggestNextDegrees, OutOfRangeScaleIsClamped)
{
    // Scale -5 clamps to 0, so from degree 4 the first suggestion is the tonic, as in "Majeur from
    // V".
    const auto low = suggestNextDegrees (-5, 4, 0);
    // Scale 40 clamps to 16, whose tonic row ranks degree 1 then degree 11.
    const auto high = suggestNextDegrees (40, 0, 0);
    EXPECT_EQ (low.degrees[0], 0);
    EXPECT_EQ (high.degrees[0], 1);
    EXPECT_EQ (high.degrees[1], 11);
}
