#!/usr/bin/env bash
# What Marivel's window costs while the plug-in plays, measured through the host tool under Xvfb. A stream
# of notes is looped through the plug-in on an audio-like thread, 512-sample blocks at 48 kHz paced in
# real time, and each round measures, one after another over the same span and the same stream:
#   closed - the plug-in playing, its window not open (the host's empty window of the same size);
#   open   - the plug-in playing with its window open at 1000 x 470, the pointer away.
# Two streams: dense (16 new notes in every block) and light (1 new note in every block), written by
# scripts/make_stream_midi.py. Figures wander on a virtual machine, so the script takes several rounds
# and prints each set's median and the median of the paired differences: what the open window adds.
# Usage: scripts/playing-cpu.sh [build-dir] [rounds] [seconds] [plug-in.vst3]
#   The plug-in defaults to the build's own; another one (an older build, say) is measured with this
#   build's host. MARIVEL_XVFB_DISPLAY=N runs the X server on display :N (default: any free one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
seconds=${3:-10}
plugin=${4:-$build/Marivel_artefacts/Release/VST3/Marivel.vst3}
host="$build/host/marivel_host"

# One X server for every round: they are measured one after another, never at once.
if [ -z "${MARIVEL_PLAYING_CPU_IN_XVFB:-}" ]; then
    display=(-a)
    [ -n "${MARIVEL_XVFB_DISPLAY:-}" ] && display=(-n "$MARIVEL_XVFB_DISPLAY")
    MARIVEL_PLAYING_CPU_IN_XVFB=1 exec xvfb-run "${display[@]}" -s "-screen 0 2100x1000x24" "$0" "$build" "$rounds" "$seconds" "$plugin"
fi

streams=$(mktemp -d)
table=$(mktemp)
trap 'rm -rf "$streams" "$table"' EXIT
# The system's Python, which has Debian's mido.
/usr/bin/python3 scripts/make_stream_midi.py "$streams/dense.mid" 16
/usr/bin/python3 scripts/make_stream_midi.py "$streams/light.mid" 1

measure() { # stream, extra options
    "$host" editor "$plugin" --play "$streams/$1.mid" --block 512 --rate 48000 --seconds 2 --cpu "$seconds" "${@:2}" \
        | awk '/^CPU:/ { print $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
    line=""
    for stream in dense light; do
        closed=$(measure "$stream" --baseline)
        open=$(measure "$stream")
        echo "round $round, $stream stream: window closed $closed %, window open $open %"
        line="$line $closed $open"
    done
    echo "$line" >> "$table"
done

column() { awk -v c="$1" '{ print $c }' "$table" | median; }
difference() { awk -v a="$1" -v b="$2" '{ print $a - $b }' "$table" | median; }

echo "medians over $rounds rounds of $seconds s, in % of one core, window at 1000 x 470:"
echo "  dense stream: window closed $(column 1), open $(column 2); opening the window adds $(difference 2 1)"
echo "  light stream: window closed $(column 3), open $(column 4); opening the window adds $(difference 4 3)"
