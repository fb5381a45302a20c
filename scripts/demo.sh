#!/usr/bin/env bash
# Installs what is needed, builds the plug-in and the host tool, and plays the demo melody
# through the built Marivel.vst3, showing the chords that came out.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target Marivel_VST3 marivel_host

build/host/marivel_host play build/Marivel_artefacts/Release/VST3/Marivel.vst3 examples/demo-melody.mid \
    --out-midi build/demo-chords.mid --out-wav build/demo-preview.wav --set preview=1 "$@"
echo "Chords written to build/demo-chords.mid, preview audio to build/demo-preview.wav"
