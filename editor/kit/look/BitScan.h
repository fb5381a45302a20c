#pragma once

#include <cstdint>

// The index of the lowest set bit of a non-zero word, with the compiler's instruction where it has one.
inline int countTrailingZeros (uint64_t bits) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll (bits);
#else
    int n = 0;
    for (; (bits & 1u) == 0; bits >>= 1)
        ++n;
    return n;
#endif
}
