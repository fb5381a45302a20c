#pragma once

#include <atomic>
#include <cstdint>

namespace marivel
{

// Scale-analysis statistics and the held-key table. The published weights are read by the interface.
struct AnalysisStats
{
    std::atomic<float> pcWeights[12] {};
    std::atomic<float> bassWeights[12] {};
    std::atomic<uint32_t> changeCount { 0 }; // counts up and wraps; compare for equality only
    float pcAccum[12] {};
    float bassAccum[12] {};
    int64_t noteOnTime[16][128] {};
    int32_t heldKeys[128] {};
};

} // namespace marivel
