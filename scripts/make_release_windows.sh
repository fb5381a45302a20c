#!/usr/bin/env bash
# Cross-builds the release plug-in for 64-bit Windows and writes its archive into dist/:
#   Marivel-v<version>-windows-x64-vst3.zip  the VST3 bundle as Windows hosts expect it
#                                            (Marivel.vst3/Contents/x86_64-win/Marivel.vst3), with
#                                            LICENSE, THIRD-PARTY-NOTICES and THIRD-PARTY-NOTICES-WINDOWS
#                                            (followed by the licence texts of the libraries it links)
#                                            beside it and inside its Contents/Resources
# Usage: scripts/make_release_windows.sh [build-dir] (default build-release-windows). The libraries
# built for Windows are kept in MARIVEL_WINDOWS_DEPS (default build-windows-deps).
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build-release-windows}"
deps=${MARIVEL_WINDOWS_DEPS:-build-windows-deps}
jobs=${MARIVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/install-windows-deps.sh
scripts/build-windows-deps.sh "$deps"
juce_dir=$(find /usr/lib -maxdepth 3 -type d -path '*/cmake/JUCE-7*' | head -n 1)

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake \
    -DMARIVEL_WINDOWS_PREFIX="$(realpath "$deps")" -DJUCE_DIR="$juce_dir" \
    -DMARIVEL_BUILD_TESTS=OFF -DMARIVEL_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$dir" --target Marivel_VST3 -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
if [ -z "$version" ]; then
    echo "no project version in $dir/CMakeCache.txt" >&2
    exit 1
fi

bundle="$dir/Marivel_artefacts/Release/VST3/Marivel.vst3"
if [ ! -f "$bundle/Contents/x86_64-win/Marivel.vst3" ]; then
    echo "no Windows module at $bundle/Contents/x86_64-win/Marivel.vst3" >&2
    exit 1
fi

mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp -R "$bundle" "$stage/"
cp LICENSE THIRD-PARTY-NOTICES "$stage/"
{
    cat THIRD-PARTY-NOTICES-WINDOWS
    for name in libpng libjpeg-turbo; do
        printf '\n\n%s licence\n%s\n\n' "$name" "----------------------------------------"
        cat "$deps/licenses/$name"
    done
    printf '\n\nzlib licence\n%s\n\n' "----------------------------------------"
    sed -n '/Copyright (C) 1995/,/madler@/p' /usr/x86_64-w64-mingw32/include/zlib.h
} > "$stage/THIRD-PARTY-NOTICES-WINDOWS"
mkdir -p "$stage/Marivel.vst3/Contents/Resources"
for file in LICENSE THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES-WINDOWS; do
    cp "$stage/$file" "$stage/Marivel.vst3/Contents/Resources/"
done

plugin_zip="dist/Marivel-v$version-windows-x64-vst3.zip"
rm -f "$plugin_zip"
(cd "$stage" && python3 -m zipfile -c "$OLDPWD/$plugin_zip" Marivel.vst3 LICENSE THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES-WINDOWS)
echo "$plugin_zip"
