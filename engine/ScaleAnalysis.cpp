/*
 * Scores every non-chromatic scale on each of the twelve roots against played pitch-class and bass
 * weights, then keeps the top three. Both arrays are cleaned first, and each candidate is scored
 * from the cleaned copies. Scoring divides by the pitch-class total, so analyseScales stops before
 * scoring when that total is zero.
 */
#include "ScaleAnalysis.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"

#include <algorithm>
#include <cmath>

namespace marivel
{

namespace
{
// Every scale but the chromatic one (the last), which fits anything.
constexpr int numScoredScales = toInt (Scale::Chromatic);
constexpr int numResults = 3;

struct Weights
{
    float values[12];
    float total;
};

// Unusable values count as zero. A total that overflows is brought back by
// rescaling every weight by the largest, which keeps all the ratios the score uses.
Weights cleanWeights (const float raw[12])
{
    Weights w {};
    float largest = 0.0f;
    for (int p = 0; p < 12; ++p)
    {
        const float x = raw[p];
        w.values[p] = (std::isfinite (x) && x > 0.0f) ? x : 0.0f;
        largest = std::max (largest, w.values[p]);
    }

    for (int p = 0; p < 12; ++p)
        w.total += w.values[p];

    // This is reached only when the values are finite but their sum passes the float range, so
    // largest is positive here. After dividing, each value is at most 1 and the total is at most
    // 12.
    if (! std::isfinite (w.total))
    {
        w.total = 0.0f;
        for (int p = 0; p < 12; ++p)
        {
            w.values[p] /= largest;
            w.total += w.values[p];
        }
    }
    return w;
}

float scoreCandidate (int scale, int root, const Weights& pc, const Weights& bass)
{
    const uint16_t mask = scaleMask (scale, root);
    const int noteCount = getScale (scale).noteCount;
    // A scale tone counts as missing when it holds under 2% of all playing. With a total of 50,
    // anything under 1.0 is missing.
    const float missingBelow = 0.02f * pc.total;

    float inScale = 0.0f;
    int missing = 0;
    for (int p = 0; p < 12; ++p)
    {
        if ((mask & (1u << p)) == 0)
            continue;
        inScale += pc.values[p];
        if (pc.values[p] < missingBelow)
            ++missing;
    }

    // A scale with both a minor and a major third scores the minor one (3). With neither, no third
    // term is added.
    const int third = scaleHasInterval (scale, 3) ? 3 : (scaleHasInterval (scale, 4) ? 4 : -1);
    // For example, C, E and G are played with weight 1 each (total 3), with root C and a scale
    // that has a fifth and only the major third. Then 1/3 + 0.5/3 + 0.3/3 = 0.6.
    float rootStrength = pc.values[root] / pc.total;
    if (scaleHasInterval (scale, 7))
        rootStrength += 0.5f * pc.values[pitchClass (root + 7)] / pc.total;
    if (third > 0)
        rootStrength += 0.3f * pc.values[pitchClass (root + third)] / pc.total;

    const float share = inScale / pc.total;
    const float rootInBass = bass.total > 0.0f ? bass.values[root] / bass.total : 0.0f;

    // The missing penalty is relative to the scale's size, so 2 missing tones out of 7 cost 0.35 *
    // 2 / 7 = 0.1.
    return 1.6f * rootStrength + 4.0f * share + 0.8f * rootInBass
         - 0.35f * static_cast<float> (missing) / static_cast<float> (noteCount);
}
} // namespace

std::vector<ScaleCandidate> analyseScales (const float pcWeights[12], const float bassWeights[12])
{
    const Weights pc = cleanWeights (pcWeights);
    if (pc.total <= 0.0f)
        return {};
    const Weights bass = cleanWeights (bassWeights);

    std::vector<ScaleCandidate> candidates;
    candidates.reserve (numScoredScales * 12);
    for (int scale = 0; scale < numScoredScales; ++scale)
        for (int root = 0; root < 12; ++root)
            candidates.push_back ({ root, scale, scoreCandidate (scale, root, pc, bass) });

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const ScaleCandidate& a, const ScaleCandidate& b) { return a.score > b.score; });
    candidates.resize (numResults);
    return candidates;
}

} // namespace marivel
