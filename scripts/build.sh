#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh <build-dir> [extra cmake options...]
# A release build unless the options say otherwise; MARIVEL_JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$1"
shift
jobs=${MARIVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$dir" -j "$jobs"
