/*
 * Checks that AllocationScope counts allocations made through each C allocator entry point and
 * through global operator new. Each form is called inside a scope, the count is read before the
 * scope closes, and the block is freed afterwards. Windows builds check _aligned_malloc in place
 * of the POSIX aligned forms.
 */
#include "AllocationCounter.h"
#include "PlatformGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <string>

namespace
{
// Keeps the compiler from pairing an allocation with its free and removing both.
void* volatile escaped = nullptr;

template <typename Allocate>
long allocationsOf (Allocate&& allocate)
{
    long count = 0;
    {
        AllocationScope scope;
        // Storing the result in the volatile pointer keeps the call alive, and the count is read
        // while the scope is still open.
        escaped = allocate();
        count = scope.count();
    }
    // The block is freed after the scope has closed, once counting is done.
    std::free (escaped);
    escaped = nullptr;
    return count;
}
} // namespace

TEST (AllocationCounter, SeesEveryFormOfTheCAllocator)
{
    EXPECT_GE (allocationsOf ([] { return std::malloc (64); }), 1) << "malloc";
    EXPECT_GE (allocationsOf ([] { return std::calloc (8, 8); }), 1) << "calloc";
#if MARIVEL_WINDOWS
    // Windows' own aligned form; its blocks go back through _aligned_free, not free.
    {
        AllocationScope scope;
        void* p = _aligned_malloc (256, 64);
        EXPECT_GE (scope.count(), 1) << "_aligned_malloc";
        _aligned_free (p);
    }
#else
    EXPECT_GE (allocationsOf ([] { return ::memalign (64, 256); }), 1) << "memalign";
    EXPECT_GE (allocationsOf ([] { return std::aligned_alloc (64, 256); }), 1) << "aligned_alloc";
    EXPECT_GE (allocationsOf ([] {
                   void* p = nullptr;
                   return ::posix_memalign (&p, 64, 256) == 0 ? p : nullptr;
               }),
               1)
        << "posix_memalign";
#endif

    void* grown = std::malloc (16);
    // escaped holds a 16-byte block that the lambda grows to 1 MiB, and allocationsOf frees
    // whatever block realloc returns.
    escaped = grown;
    EXPECT_GE (allocationsOf ([] { return std::realloc (escaped, 1 << 20); }), 1) << "realloc";
}

TEST (AllocationCounter, SeesOperatorNew)
{
    EXPECT_GE (allocationsOf ([] { return ::operator new (100); }), 1); // the replacement new uses malloc
}
