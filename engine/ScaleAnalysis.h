#pragma once

// Ranks key/scale pairs against what was played: how much of the playing lies in
// the scale, how strongly its root, fifth and third were played, how often the
// root was the bass, less a penalty for scale tones left unplayed.
// Pure; allocates its result, so message thread only.

#include <cstdint>
#include <vector>

namespace marivel
{

struct ScaleCandidate
{
    int32_t root;  // 0..11
    int32_t scale; // 0..15, never the chromatic scale
    float score;   // higher fits better
};

// pcWeights: how much each pitch class was played; bassWeights: how often it was
// the lowest held note. Weights that are not finite, or negative, count as zero.
// Returns the best three, best first (equal scores keep scale-then-root order),
// or nothing when nothing was played.
std::vector<ScaleCandidate> analyseScales (const float pcWeights[12], const float bassWeights[12]);

} // namespace marivel
