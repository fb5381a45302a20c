#!/usr/bin/env bash
# Opens the built plug-in's window through the host tool, on a private Xvfb, at sizes a host may set
# without asking the plug-in which sizes it accepts (Ardour never asks), and fails when any pixel of
# the window is left at the black the host paints where a plug-in draws nothing.
# Exits 77 (skipped) when Xvfb is not installed. MARIVEL_XVFB_DISPLAY=N runs the server on display N
# instead of the first free one from 90.
# Usage: scripts/check_forced_window_sizes.sh <marivel_host> <Marivel.vst3>
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <marivel_host> <plugin.vst3>" >&2
    exit 2
fi

host=$1
plugin=$2

if ! command -v Xvfb > /dev/null 2>&1; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi

scratch=$(mktemp -d)
xvfb=
cleanup()
{
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2> /dev/null || true
        wait "$xvfb" 2> /dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Never display 0: tests running beside this one with no DISPLAY set reach for :0, and would lose their
# connection when this server stops. The server is started on the first of a high range of displays
# that it can take (it refuses one in use), and writes its number once it is ready.
start_xvfb()
{
    Xvfb ":$1" -displayfd 3 -screen 0 2200x1000x24 -nolisten tcp 3> "$scratch/display" 2> /dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$scratch/display" ] && return 0
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.1
    done
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    xvfb=
    return 1
}

for number in ${MARIVEL_XVFB_DISPLAY:-$(seq 90 139)}; do
    start_xvfb "$number" && break
done

if [ ! -s "$scratch/display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi

display=":$(head -n 1 "$scratch/display")"
failed=0

# Three seconds before the picture is taken: a sanitizer build's first paint of a large window, among
# many tests run at once, can take longer than one.
for size in 1200x866 2100x947 1000x300 701x330; do
    report=$(DISPLAY=$display "$host" editor "$plugin" --size "$size" --seconds 3 --png "$scratch/window.png")
    echo "$report"

    if ! grep -q "^Unpainted: 0 pixels" <<< "$report"; then
        echo "FAILED: the window at $size leaves pixels unpainted" >&2
        failed=1
    fi
done

exit $failed
