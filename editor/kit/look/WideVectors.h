#pragma once

// The hot byte loops the compiler vectorises are also built for AVX2 and the wider form is chosen as the
// program loads, where the toolchain makes such clones (GCC on x86-64 Linux; not in the sanitiser builds,
// whose runtime starts after the choice is made). Elsewhere they are built once, as before.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define MARIVEL_WIDE_VECTORS [[gnu::target_clones ("avx2", "default")]]
#else
 #define MARIVEL_WIDE_VECTORS
#endif
