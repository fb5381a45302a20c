#!/usr/bin/env bash
# Checks the project's own C++ sources against .clang-format and names each file that differs.
# With --apply, rewrites them instead. Needs clang-format 14 (Debian 12's): other versions format
# some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ] || ! "$format" --version | grep -q "version 14\."; then
    echo "check-format: clang-format 14 is needed (apt-get install clang-format)" >&2
    exit 2
fi

mapfile -t files < <(git ls-files -- 'engine/*.cpp' 'engine/*.h' 'plugin/*.cpp' 'plugin/*.h' \
    'editor/*.cpp' 'editor/*.h' 'surfaces/*.cpp' 'surfaces/*.h' 'host/*.cpp' 'host/*.h' \
    'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no sources listed (the check needs a git checkout)" >&2
    exit 2
fi

if [ "${1:-}" = "--apply" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi

differing=0
for f in "${files[@]}"; do
    if ! "$format" "$f" | cmp -s - "$f"; then
        echo "not formatted: $f"
        differing=$((differing + 1))
    fi
done
if [ "$differing" -gt 0 ]; then
    echo "check-format: $differing of ${#files[@]} files differ from .clang-format (scripts/check-format.sh --apply)"
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
