#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Every heap allocation of the counting thread is seen, whatever asks for it: operator new and the
// C allocator in all its forms (malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign,
// valloc, pvalloc; on Windows malloc, calloc, realloc and _aligned_malloc), called by our code, the
// framework or the standard library.
//
// Without a sanitizer the test binary replaces the C allocator itself (glibc lets a program do so)
// and forwards to glibc's own entry points. A sanitizer owns the allocator, so there the count comes
// from the sanitizer's allocation hook instead. The thread sanitizer's hook misses the aligned forms:
// the test binary takes those over and forwards them to the sanitizer's own. On Windows the C
// allocator lives in a system DLL that cannot be replaced: the test binaries are linked with
// --wrap for each entry point (tests/CMakeLists.txt), so every call linked into them comes here first.

#if defined(__SANITIZE_ADDRESS__)
 #define MARIVEL_COUNT_THROUGH_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
 #define MARIVEL_COUNT_THROUGH_SANITIZER 1
 #define MARIVEL_COUNT_ALIGNED_FORMS 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define MARIVEL_COUNT_THROUGH_SANITIZER 1
 #elif __has_feature(thread_sanitizer)
  #define MARIVEL_COUNT_THROUGH_SANITIZER 1
  #define MARIVEL_COUNT_ALIGNED_FORMS 1
 #endif
#endif

#ifdef MARIVEL_COUNT_ALIGNED_FORMS
 #include <dlfcn.h>
#endif
#ifndef MARIVEL_COUNT_THROUGH_SANITIZER
 #include <malloc.h> // memalign and pvalloc, replaced below
#endif

#if defined(_WIN32)
 #include "ThreadCounterWindows.h"

 #include <malloc.h>
#else
namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

void startCounting()
{
    allocations = 0;
    counting = true;
}

void stopCounting()
{
    counting = false;
}

long countedSoFar()
{
    return allocations;
}

inline void noteAllocation()
{
    if (counting)
        ++allocations;
}
} // namespace
#endif

AllocationScope::AllocationScope()
{
    startCounting();
}

AllocationScope::~AllocationScope()
{
    stopCounting();
}

long AllocationScope::count() const
{
    return countedSoFar();
}

#ifdef MARIVEL_COUNT_THROUGH_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void onSanitizerAllocation (const volatile void*, std::size_t)
{
    noteAllocation();
}
void onSanitizerFree (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation, onSanitizerFree);

 #ifdef MARIVEL_COUNT_ALIGNED_FORMS
// The sanitizer's own entry point, the next definition after the test binary's.
template <typename Function>
Function* sanitizerEntry (const char* name)
{
    return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
}
 #endif
} // namespace

 #ifdef MARIVEL_COUNT_ALIGNED_FORMS
extern "C"
{
void* memalign (std::size_t alignment, std::size_t size)
{
    static auto* const next = sanitizerEntry<void*(std::size_t, std::size_t)> ("memalign");
    noteAllocation();
    return next (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    static auto* const next = sanitizerEntry<void*(std::size_t, std::size_t)> ("aligned_alloc");
    noteAllocation();
    return next (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    static auto* const next = sanitizerEntry<int (void**, std::size_t, std::size_t)> ("posix_memalign");
    noteAllocation();
    return next (out, alignment, size);
}

void* valloc (std::size_t size)
{
    static auto* const next = sanitizerEntry<void*(std::size_t)> ("valloc");
    noteAllocation();
    return next (size);
}

void* pvalloc (std::size_t size)
{
    static auto* const next = sanitizerEntry<void*(std::size_t)> ("pvalloc");
    noteAllocation();
    return next (size);
}
}
 #endif

#elif defined(_WIN32)

extern "C"
{
void* __real_malloc (std::size_t);
void* __real_calloc (std::size_t, std::size_t);
void* __real_realloc (void*, std::size_t);

void* __wrap_malloc (std::size_t size)
{
    noteAllocation();
    return __real_malloc (size);
}

void* __wrap_calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __real_calloc (count, size);
}

void* __wrap_realloc (void* p, std::size_t size)
{
    noteAllocation(); // growing or shrinking in place is still a call into the allocator
    return __real_realloc (p, size);
}

// The headers declare _aligned_malloc as imported from the DLL, so calls reach it through its import
// pointer: that pointer is what is wrapped, and ours leads to a counting function.
extern void* (*__real___imp__aligned_malloc) (std::size_t, std::size_t);

void* countedAlignedMalloc (std::size_t size, std::size_t alignment)
{
    noteAllocation();
    return __real___imp__aligned_malloc (size, alignment);
}

void* (*__wrap___imp__aligned_malloc) (std::size_t, std::size_t) = countedAlignedMalloc;
}

#else

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation(); // growing or shrinking in place is still a call into the allocator
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (! powerOfTwo || alignment % sizeof (void*) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc (std::size_t size)
{
    noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    noteAllocation();
    return __libc_pvalloc (size);
}

void free (void* p)
{
    __libc_free (p);
}
}

#endif

// operator new goes through malloc, so it is counted where malloc is.
namespace
{
void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

#if defined(_WIN32)
// Windows' C library has no aligned_alloc: its aligned blocks come from _aligned_malloc and go back
// through _aligned_free.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (void* p = _aligned_malloc (size == 0 ? 1 : size, static_cast<std::size_t> (alignment)))
        return p;
    throw std::bad_alloc();
}

void freeAligned (void* p)
{
    _aligned_free (p);
}
#else
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t> (alignment);
    if (void* p = std::aligned_alloc (a, ((size + a - 1) / a) * a))
        return p;
    throw std::bad_alloc();
}

void freeAligned (void* p)
{
    std::free (p);
}
#endif
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
// <new> declares the sized forms only where sized deallocation is on (not by default in clang 14).
#ifndef __cpp_sized_deallocation
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
