#!/usr/bin/env bash
# Installs what is needed, builds, and runs every check:
#   format   the project's C++ sources against .clang-format;
#   release  a release build and all its tests;
#   asan     a debug build (the framework's assertions and leak detector on) of the same tests under
#            AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer;
#   tsan     a debug build of the tests that run threads under ThreadSanitizer;
#   windows  the plug-in, the host tool and the tests cross-built for 64-bit Windows and run under Wine,
#            and the demo melody played through both builds (scripts/test-windows.sh).
# MARIVEL_SKIP_SANITIZERS=1 skips the two sanitizer passes, MARIVEL_SKIP_WINDOWS=1 the Windows pass;
# MARIVEL_JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=${MARIVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
export MARIVEL_JOBS=$jobs

# Each pass reports its wall time and the CPU time (user + system) of everything it ran. `times` runs
# in this shell, not in a subshell, so that it sees this shell's finished children.
cpu_record=$(mktemp)
trap 'rm -f "$cpu_record"' EXIT
read_cpu_seconds()
{
    times > "$cpu_record"
    cpu_seconds=$(awk 'NR == 2 { split ($1, u, /[ms]/); split ($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_record")
}

pass()
{
    local name=$1 wall cpu
    shift
    wall=$(date +%s)
    read_cpu_seconds
    cpu=$cpu_seconds
    "$@"
    read_cpu_seconds
    echo "== $name: $(( $(date +%s) - wall )) s wall, $(( cpu_seconds - cpu )) s CPU"
}

format_check() { scripts/check-format.sh; }

release()
{
    scripts/build.sh build
    ctest --test-dir build --output-on-failure -j "$jobs"
}

# Built with clang where the other passes use GCC: every run compiles the project under both, warnings as
# errors.
asan()
{
    # A tree an earlier run configured with GCC starts afresh: CMake, given another compiler, would empty
    # its cache and configure once without the options below.
    if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' build-asan/CMakeCache.txt; then
        rm -rf build-asan
    fi
    scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DMARIVEL_SANITIZE=ON -DMARIVEL_BUILD_BENCHMARKS=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"
}

tsan()
{
    scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DMARIVEL_THREAD_SANITIZE=ON -DMARIVEL_BUILD_BENCHMARKS=OFF
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir build-tsan --output-on-failure -j "$jobs"
}

pass format format_check
pass release release
if [ "${MARIVEL_SKIP_SANITIZERS:-0}" != "1" ]; then
    pass asan asan
    pass tsan tsan
fi
if [ "${MARIVEL_SKIP_WINDOWS:-0}" != "1" ]; then
    pass windows scripts/test-windows.sh
fi
