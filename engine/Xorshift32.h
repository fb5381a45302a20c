#pragma once

#include <cstdint>

namespace marivel
{

// The one pseudo-random step every seeded draw of the system uses (strum shuffle, humanise,
// progressions, export): x ^= x << 13; x ^= x >> 17; x ^= x << 5. Zero stays zero.
inline uint32_t xorshift32 (uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

} // namespace marivel
