#!/usr/bin/env bash
# Opens the built plug-in's window through the host tool under Xvfb at its smallest, design and largest
# sizes and at two sizes a host may set without asking, saves a PNG of each, then measures an idle
# window's CPU over 10 s, and the host's own share.
# Usage: scripts/editor-screenshots.sh [build-dir] [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
host="$build/host/marivel_host"
plugin="$build/Marivel_artefacts/Release/VST3/Marivel.vst3"

# One display after another: several xvfb-run -a started at once can pick the same display.
for width in 700 1000 2000; do
    xvfb-run -a -s "-screen 0 2100x1000x24" "$host" editor "$plugin" --width "$width" --png "$out/window-$width.png"
done

# Sizes a host may set without asking the plug-in (a free-form window, a maximised one).
for size in 1200x866 2100x947; do
    xvfb-run -a -s "-screen 0 2200x1000x24" "$host" editor "$plugin" --size "$size" --png "$out/window-$size.png"
done

xvfb-run -a -s "-screen 0 1280x1024x24" "$host" editor "$plugin" --seconds 3 --cpu 10
xvfb-run -a -s "-screen 0 1280x1024x24" "$host" editor "$plugin" --seconds 3 --cpu 10 --baseline
