/*
 * Builds eight-pad chord progressions from per-style phrase templates and ranks which scale degree
 * may follow the current one. generateProgression draws two different four-chord phrases from a
 * style's minor or major group with a xorshift32 sequence and puts them on pads 0-3 and 4-7.
 * nextDegreeWeights starts from a functional table for seven-note scales or from a stepwise rule
 * otherwise, then applies a style bias, clamps to 0..1 and zeroes the current degree.
 * suggestNextDegrees keeps the three highest of those weights.
 */
#include "Progression.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"

#include <algorithm>

namespace marivel
{

namespace
{
constexpr int8_t typeIndex (ChordType type)
{
    return static_cast<int8_t> (toInt (type));
}

// Chord type indexes, named short so the template table reads like a chord chart.
constexpr int8_t Tri = typeIndex (ChordType::Triad), S2 = typeIndex (ChordType::Sus2), S4 = typeIndex (ChordType::Sus4),
                 C7 = typeIndex (ChordType::Seventh), C9 = typeIndex (ChordType::Ninth),
                 A9 = typeIndex (ChordType::Add9), C11 = typeIndex (ChordType::Eleventh),
                 Q = typeIndex (ChordType::Fourths), Cl = typeIndex (ChordType::Cluster);

struct ProgressionTemplate
{
    // Scale degrees counted from 0, and the chord type index of each of the phrase's four pads.
    int8_t degrees[4];
    int8_t chordTypes[4];
};

constexpr int templatesPerStyle = 8;
constexpr int majorGroup = 4;
constexpr uint32_t fallbackSeed = 0x1234567u;

// Per style: four phrases for minor-leaning keys, then four for major keys.
constexpr ProgressionTemplate progressionTemplates[numStyles * templatesPerStyle] = {
    // Deep / House
    { { 0, 3, 6, 2 }, { C9, C9, C7, C9 } },
    { { 0, 5, 3, 4 }, { C9, C7, C9, C7 } },
    { { 1, 4, 0, 0 }, { C7, C7, C9, C11 } },
    { { 0, 6, 5, 6 }, { C9, C7, C7, C9 } },
    { { 1, 4, 0, 5 }, { C7, C9, C9, C7 } },
    { { 0, 5, 3, 4 }, { C9, C7, C9, C7 } },
    { { 3, 4, 2, 5 }, { C9, C7, C7, C9 } },
    { { 0, 3, 0, 4 }, { A9, C9, A9, C7 } },
    // Hypnotic
    { { 0, 0, 5, 0 }, { C7, S2, C7, C9 } },
    { { 0, 6, 0, 5 }, { C9, C7, C9, C7 } },
    { { 0, 3, 0, 3 }, { S2, C7, S2, C9 } },
    { { 0, 0, 6, 6 }, { C11, C9, C7, S4 } },
    { { 0, 0, 3, 0 }, { A9, S2, C7, A9 } },
    { { 0, 4, 0, 3 }, { C9, S4, C9, C7 } },
    { { 0, 5, 0, 5 }, { S2, C7, S2, C9 } },
    { { 0, 0, 1, 1 }, { C11, C9, C7, S4 } },
    // Tech House
    { { 0, 0, 3, 4 }, { C7, C7, C7, C7 } },
    { { 0, 6, 5, 6 }, { C7, Tri, C7, Tri } },
    { { 0, 3, 4, 3 }, { C9, C7, C7, C9 } },
    { { 0, 0, 0, 5 }, { C7, C7, S4, C7 } },
    { { 0, 6, 3, 0 }, { C7, C7, C7, C7 } },
    { { 0, 3, 4, 0 }, { C7, C7, C7, C9 } },
    { { 0, 0, 3, 4 }, { C9, C7, C7, C7 } },
    { { 0, 5, 3, 4 }, { C7, C7, Tri, C7 } },
    // Mental: the same four phrases in both groups
    { { 0, 1, 0, 1 }, { Tri, Tri, Cl, Tri } },
    { { 0, 1, 4, 1 }, { Q, Tri, Cl, Tri } },
    { { 0, 0, 1, 6 }, { Cl, Q, Tri, Tri } },
    { { 0, 4, 1, 0 }, { Tri, Tri, Q, Cl } },
    { { 0, 1, 0, 1 }, { Tri, Tri, Cl, Tri } },
    { { 0, 1, 4, 1 }, { Q, Tri, Cl, Tri } },
    { { 0, 0, 1, 6 }, { Cl, Q, Tri, Tri } },
    { { 0, 4, 1, 0 }, { Tri, Tri, Q, Cl } },
};

// Row = current degree, column = next degree.
constexpr float majorNextWeights[7][7] = {
    { 0.0f, 0.6f, 0.3f, 0.9f, 0.8f, 0.8f, 0.1f }, { 0.3f, 0.0f, 0.2f, 0.5f, 0.9f, 0.2f, 0.4f },
    { 0.2f, 0.4f, 0.0f, 0.6f, 0.2f, 0.9f, 0.1f }, { 0.8f, 0.5f, 0.2f, 0.0f, 0.8f, 0.4f, 0.2f },
    { 0.9f, 0.2f, 0.3f, 0.5f, 0.0f, 0.7f, 0.1f }, { 0.3f, 0.7f, 0.4f, 0.8f, 0.6f, 0.0f, 0.1f },
    { 0.9f, 0.1f, 0.5f, 0.2f, 0.2f, 0.3f, 0.0f },
};

// Same layout as the major table, chosen when isMinorScale reports the scale as minor; both
// diagonals are 0.
constexpr float minorNextWeights[7][7] = {
    { 0.0f, 0.3f, 0.4f, 0.8f, 0.5f, 0.8f, 0.8f }, { 0.6f, 0.0f, 0.2f, 0.3f, 0.7f, 0.2f, 0.4f },
    { 0.3f, 0.1f, 0.0f, 0.6f, 0.2f, 0.7f, 0.6f }, { 0.8f, 0.1f, 0.2f, 0.0f, 0.6f, 0.4f, 0.7f },
    { 0.9f, 0.1f, 0.2f, 0.4f, 0.0f, 0.6f, 0.3f }, { 0.5f, 0.1f, 0.6f, 0.6f, 0.3f, 0.0f, 0.8f },
    { 0.9f, 0.1f, 0.7f, 0.3f, 0.2f, 0.5f, 0.0f },
};

int clampStyle (int style)
{
    return std::clamp (style, 0, numStyles - 1);
}

void fillPhrase (PadSet& pads, int firstPad, const ProgressionTemplate& phrase, int noteCount)
{
    for (int k = 0; k < 4; ++k)
    {
        auto& pad = pads.pads[firstPad + k];
        // The modulo keeps a template degree inside scales with fewer notes: in a five-note scale,
        // degree 6 becomes 1.
        pad.degree = static_cast<int8_t> (phrase.degrees[k] % noteCount);
        pad.type = phrase.chordTypes[k];
    }
}

void fillHeptatonicWeights (float* w, int scale, int d)
{
    // d is 0..6 here, because nextDegreeWeights takes this path only for seven-note scales.
    const auto& table = isMinorScale (scale) ? minorNextWeights : majorNextWeights;
    for (int j = 0; j < 7; ++j)
        w[j] = table[d][j];

    // Keys with a minor second above the tonic lean on the half-step pull between degrees 0 and 1.
    if (scaleHasInterval (scale, 1))
    {
        if (d == 0)
            w[1] = std::max (w[1], 0.75f);
        else if (d == 1)
            w[0] = 0.95f;
    }
}

// Without a functional table: home is strong, neighbouring degrees next, the rest weaker.
void fillStepwiseWeights (float* w, int n, int d)
{
    for (int j = 0; j < n; ++j)
    {
        if (j == d)
            continue;
        if (j == 0)
        {
            w[j] = 0.9f;
            continue;
        }
        // Distance wraps around the scale: in a five-note scale from degree 1, degree 4 is three
        // steps one way and two the other, so it scores 0.35, while degree 2 is one step away and
        // scores 0.6.
        const int distance = j > d ? j - d : d - j;
        const int circular = std::min (distance, n - distance);
        w[j] = circular == 1 ? 0.6f : 0.35f;
    }
}

void applyStyle (float* w, int n, int styleIndex, bool heptatonic)
{
    const auto style = static_cast<Style> (styleIndex);
    if (style == Style::Hypnotic)
    {
        for (int j = 0; j < n; ++j)
            w[j] *= (j == 0 ? 1.2f : (j == n - 1 ? 1.1f : 0.85f));
    }
    else if (style == Style::TechHouse && heptatonic)
    {
        // Tech House and Mental bias only seven-note scales; other scales keep their stepwise
        // weights.
        w[3] *= 1.15f;
        w[4] *= 1.15f;
    }
    else if (style == Style::Mental && heptatonic)
    {
        w[1] *= 1.3f;
    }
}
} // namespace

PadSet generateProgression (int style, int scale, uint32_t seed)
{
    style = clampStyle (style);
    // A xorshift state of 0 would stay 0, so a zero seed is replaced.
    if (seed == 0)
        seed = fallbackSeed;

    // Pentatonic, blues, Hirajoshi and chromatic keys take the minor phrases.
    const int group = (isMinorScale (scale) || ! isHeptatonic (scale)) ? 0 : majorGroup;

    const uint32_t x1 = xorshift32 (seed);
    const int a = static_cast<int> (x1 & 3u);
    const uint32_t x2 = xorshift32 (x1);
    // a picks one of the four phrases; o picks among the other three and b skips over a, so with a
    // = 2, o = 0, 1, 2 gives b = 0, 1, 3.
    const int o = static_cast<int> (x2 % 3u);
    const int b = o < a ? o : o + 1; // never the same phrase twice

    PadSet pads; // default pads: degree 0, "7", "Auto", octave 0
    const int noteCount = getScale (scale).noteCount;
    // Templates run style by style, eight each, with the major group at offset 4, so style 1 in a
    // major key reads templates 12..15.
    const int base = style * templatesPerStyle + group;
    fillPhrase (pads, 0, progressionTemplates[base + a], noteCount);
    fillPhrase (pads, 4, progressionTemplates[base + b], noteCount);
    return pads;
}

DegreeWeights nextDegreeWeights (int scale, int currentDegree, int style)
{
    DegreeWeights result {};
    float* w = result.weights;
    const int n = getScale (scale).noteCount;
    // Wraps the degree into 0..n-1 even when it is negative: with n = 7, -1 becomes 6 and 9
    // becomes 2.
    const int d = ((currentDegree % n) + n) % n;
    const bool heptatonic = n == 7;

    if (heptatonic)
        fillHeptatonicWeights (w, scale, d);
    else
        fillStepwiseWeights (w, n, d);

    applyStyle (w, n, clampStyle (style), heptatonic);

    // Clamps every slot, including any past n, which stay 0 from the zeroed result.
    for (float& weight : result.weights)
        weight = std::clamp (weight, 0.0f, 1.0f);
    // The current degree gets weight 0, so it is never offered as its own successor.
    w[d] = 0.0f;
    return result;
}

DegreeSuggestions suggestNextDegrees (int scale, int currentDegree, int style)
{
    const DegreeWeights w = nextDegreeWeights (scale, currentDegree, style);
    const int n = getScale (scale).noteCount;

    // A place stays -1 when fewer than three degrees have a weight above 0.0001.
    DegreeSuggestions result { { -1, -1, -1 } };
    float best[3] = { 0.0f, 0.0f, 0.0f };

    // Insertion into a three-place ranking; a tie keeps the lower degree ahead.
    for (int i = 0; i < n; ++i)
    {
        for (int p = 0; p < 3; ++p)
        {
            // A weight must beat a ranked one by more than 0.0001 to go ahead of it, so zero
            // weights never enter and equal weights keep scan order: weights 0.9, 0.6 and 0.6 for
            // degrees 0, 1 and 4 rank as 0, 1, 4.
            if (w.weights[i] > best[p] + 0.0001f)
            {
                for (int q = 2; q > p; --q)
                {
                    best[q] = best[q - 1];
                    result.degrees[q] = result.degrees[q - 1];
                }
                best[p] = w.weights[i];
                result.degrees[p] = i;
                break;
            }
        }
    }
    return result;
}

} // namespace marivel
