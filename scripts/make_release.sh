#!/usr/bin/env bash
# Builds the release plug-in and writes the two release archives into dist/:
#   Marivel-v<version>-linux-vst3.zip  the VST3 bundle, with LICENSE and THIRD-PARTY-NOTICES beside it
#                                      and inside its Contents/Resources
#   Marivel-v<version>-source.zip      the sources of the checked-out commit (git archive)
# The version is the one the build defines (project() in CMakeLists.txt), read back from the
# configured build tree. Usage: scripts/make_release.sh [build-dir] (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build-release}"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMARIVEL_BUILD_TESTS=OFF -DMARIVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target Marivel_VST3 -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
if [ -z "$version" ]; then
    echo "no project version in $dir/CMakeCache.txt" >&2
    exit 1
fi
tag="v$version"

bundle="$dir/Marivel_artefacts/Release/VST3/Marivel.vst3"
if [ ! -d "$bundle" ]; then
    echo "no bundle at $bundle" >&2
    exit 1
fi

mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp -R "$bundle" "$stage/"
mkdir -p "$stage/Marivel.vst3/Contents/Resources"
for file in LICENSE THIRD-PARTY-NOTICES; do
    cp "$file" "$stage/"
    cp "$file" "$stage/Marivel.vst3/Contents/Resources/"
done

plugin_zip="dist/Marivel-$tag-linux-vst3.zip"
rm -f "$plugin_zip"
(cd "$stage" && python3 -m zipfile -c "$OLDPWD/$plugin_zip" Marivel.vst3 LICENSE THIRD-PARTY-NOTICES)

source_zip="dist/Marivel-$tag-source.zip"
rm -f "$source_zip"
if ! git diff --quiet HEAD -- 2>/dev/null; then
    echo "note: the source archive holds the last commit; uncommitted changes are left out" >&2
fi
git archive --format=zip --prefix="Marivel-$tag/" -o "$source_zip" HEAD

echo "$plugin_zip"
echo "$source_zip"
