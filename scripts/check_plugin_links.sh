#!/bin/sh
# Fails when the built plug-in has symbols that no library resolves (ldd -r). Such a plug-in links
# without complaint and only fails when a host loads it.
# Usage: scripts/check_plugin_links.sh <Marivel.so | Marivel.vst3>
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 <plugin.so | plugin.vst3>" >&2
    exit 2
fi

target=$1
if [ -d "$target" ]; then
    target=$(find "$target/Contents" -name '*.so' -type f | head -n 1)
fi

if [ -z "$target" ] || [ ! -f "$target" ]; then
    echo "no plug-in binary at $1" >&2
    exit 2
fi

report=$(ldd -r "$target" 2>&1) || {
    echo "$report" >&2
    echo "ldd could not read $target" >&2
    exit 1
}

undefined=$(printf '%s\n' "$report" | grep -E 'undefined symbol|not found' || true)
if [ -n "$undefined" ]; then
    printf '%s\n' "$undefined" >&2
    echo "$target has unresolved symbols or libraries" >&2
    exit 1
fi

echo "$target: every symbol resolves"
