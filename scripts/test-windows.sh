#!/usr/bin/env bash
# The Windows pass: cross-builds the plug-in, the host tool and the tests for 64-bit Windows with
# Debian's MinGW-w64, runs the tests under Wine in a prefix of the build's own, and plays the demo
# melody through the Windows bundle with the Windows host tool, requiring the Linux build's MIDI and
# saved state (and its preview audio within one step of 24 bits).
# Usage: scripts/test-windows.sh [build-dir] (default build-windows). MARIVEL_JOBS sets the parallel
# jobs; the libraries built for Windows are kept in MARIVEL_WINDOWS_DEPS (default build-windows-deps)
# for the next run; MARIVEL_XVFB_DISPLAY=N runs Wine's X server on display N.
set -euo pipefail
trap 'echo "scripts/test-windows.sh: line $LINENO failed" >&2' ERR
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
deps=${MARIVEL_WINDOWS_DEPS:-build-windows-deps}
jobs=${MARIVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/install-windows-deps.sh
scripts/build-windows-deps.sh "$deps"

juce_dir=$(find /usr/lib -maxdepth 3 -type d -path '*/cmake/JUCE-7*' | head -n 1)
if [ -z "$juce_dir" ]; then
    echo "no JUCE 7 CMake package under /usr/lib (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

scripts/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake \
    -DMARIVEL_WINDOWS_PREFIX="$(realpath "$deps")" -DJUCE_DIR="$juce_dir" -DMARIVEL_BUILD_BENCHMARKS=OFF

# The plug-in must need nothing on a user's machine beyond Windows' own libraries: the compiler's
# runtime and the image libraries are linked in.
module="$dir/Marivel_artefacts/Release/VST3/Marivel.vst3/Contents/x86_64-win/Marivel.vst3"
foreign=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p' \
    | grep -ivE '^(advapi32|comdlg32|dxgi|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32|version|wininet|winmm|ws2_32|wsock32)\.dll$' || true)
if [ -n "$foreign" ]; then
    echo "$module needs DLLs that Windows does not have:" $foreign >&2
    exit 1
fi

# Wine runs in a prefix of the build's own (made once, about four seconds), never asks to install
# Mono or Gecko, and keeps one server up for the whole run: without it every test program would start
# a server of its own. It gets a private X server: the framework's windows need a display, even hidden.
export WINEPREFIX="$(realpath "$dir")/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch=$(mktemp -d)
xvfb=
stop_wine()
{
    wineserver -k 2> /dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2> /dev/null || true
        wait "$xvfb" 2> /dev/null || true
    fi
    rm -rf "$scratch"
}
trap stop_wine EXIT

# Never display 0, and not the displays the window checks of the Linux build use (90 on).
for number in ${MARIVEL_XVFB_DISPLAY:-$(seq 80 89)}; do
    Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp 2> /dev/null &
    xvfb=$!
    sleep 1
    if kill -0 "$xvfb" 2> /dev/null; then
        export DISPLAY=":$number"
        break
    fi
    wait "$xvfb" 2> /dev/null || true
    xvfb=
done
if [ -z "$xvfb" ]; then
    echo "no free display for Xvfb" >&2
    exit 1
fi

# A server left by a stopped run of this prefix goes first: a running one cannot be made persistent.
wineserver -k 2> /dev/null || true
mkdir -p "$WINEPREFIX"
wineserver -p
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot --init > /dev/null 2>&1
fi
wine cmd /c exit > /dev/null 2>&1

# A Wine program now and then takes many seconds to start: the tests get a generous time limit.
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600

# The demo melody through both builds' bundles and host tools, preview on, as scripts/demo.sh plays it.
linux=${MARIVEL_LINUX_BUILD:-build}
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$linux" -j "$jobs" --target Marivel_VST3 marivel_host > /dev/null
play_demo()
{
    local out=$1 bundle=$2
    shift 2
    "$@" play "$bundle" examples/demo-melody.mid --set preview=1 \
        --out-midi "$out-chords.mid" --out-wav "$out-preview.wav" --out-state "$out-state.bin" > /dev/null
}
play_demo "$scratch/linux" "$linux/Marivel_artefacts/Release/VST3/Marivel.vst3" "$linux/host/marivel_host"
play_demo "$scratch/windows" "$dir/Marivel_artefacts/Release/VST3/Marivel.vst3" wine "$dir/host/marivel_host.exe"
scripts/compare_demo_outputs.py "$scratch"/{linux,windows}-chords.mid "$scratch"/{linux,windows}-state.bin \
    "$scratch"/{linux,windows}-preview.wav
