#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: first a release build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer (skip those with MARIVEL_SKIP_SANITIZERS=1).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

start=$(date +%s)
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
echo "release build and tests: $(( $(date +%s) - start )) s"

if [ "${MARIVEL_SKIP_SANITIZERS:-0}" != "1" ]; then
    start=$(date +%s)
    scripts/build.sh build-sanitize -DMARIVEL_SANITIZE=ON -DMARIVEL_BUILD_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    echo "sanitizer build and tests: $(( $(date +%s) - start )) s"
fi
