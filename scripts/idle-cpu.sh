#!/usr/bin/env bash
# What an open, idle Marivel window costs, measured through the host tool under Xvfb. Each round
# measures, one after another over the same span:
#   closed  - the plug-in loaded, its window not open (the host's empty window of the same size);
#   empty   - the empty-editor control plug-in's window: what any window of this framework costs;
#   marivel - Marivel's window, idle, the pointer away.
# A virtual machine's figures wander by a good part of a percent from run to run, so the script takes
# several rounds and prints each set's median, and the medians of the paired differences.
# Usage: scripts/idle-cpu.sh [build-dir] [rounds] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
seconds=${3:-10}
host="$build/host/marivel_host"
marivel="$build/Marivel_artefacts/Release/VST3/Marivel.vst3"
empty="$build/host/empty-editor/EmptyEditor_artefacts/Release/VST3/EmptyEditor.vst3"

measure() { # plug-in, extra options
    xvfb-run -a -s "-screen 0 2100x1000x24" "$host" editor "$1" --seconds 2 --cpu "$seconds" "${@:2}" \
        | awk '/^CPU:/ { print $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

table=$(mktemp)
trap 'rm -f "$table"' EXIT

for round in $(seq "$rounds"); do
    closed=$(measure "$marivel" --baseline)
    window=$(measure "$empty")
    ours=$(measure "$marivel")
    echo "round $round: closed $closed %, empty window $window %, Marivel window $ours %"
    echo "$closed $window $ours" >> "$table"
done

column() { awk -v c="$1" '{ print $c }' "$table" | median; }
difference() { awk -v a="$1" -v b="$2" '{ print $a - $b }' "$table" | median; }

echo "medians over $rounds rounds of $seconds s, in % of one core:"
echo "  plug-in loaded, window closed: $(column 1)"
echo "  empty framework window:        $(column 2)"
echo "  Marivel window:                $(column 3)"
echo "  opening Marivel's window adds: $(difference 3 1)"
echo "  Marivel's window over an empty one: $(difference 3 2)"
