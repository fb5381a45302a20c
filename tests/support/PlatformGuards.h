#pragma once

#include <gtest/gtest.h>

// A test of something one platform does not have (an X server's window grabs, POSIX file modes and
// links, glibc's allocator) is guarded by itself, with the reason, never dropped with its file:
// - a body that builds everywhere starts with MARIVEL_SKIP_ON_WINDOWS ("reason");
// - a body that calls what Windows lacks sits in `#if ! MARIVEL_WINDOWS`, with
//   `#else MARIVEL_TEST_SKIPPED_ON_WINDOWS (Suite, Name, "reason")` after it, so that the test is
//   still listed there and reports why it did not run.
#if defined(_WIN32)
 #define MARIVEL_WINDOWS 1
 #define MARIVEL_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "not on Windows: " << (reason)
#else
 #define MARIVEL_WINDOWS 0
 #define MARIVEL_SKIP_ON_WINDOWS(reason) static_cast<void> (0)
#endif

#define MARIVEL_TEST_SKIPPED_ON_WINDOWS(suite, name, reason) \
 TEST (suite, name)                                          \
 {                                                           \
  MARIVEL_SKIP_ON_WINDOWS (reason);                          \
 }
