#!/usr/bin/env bash
# Builds, for 64-bit Windows, the libraries Debian does not package for MinGW: libpng and libjpeg (from
# Debian's own sources, which the framework's image loading needs) and GoogleTest (from the sources
# Debian ships), as static libraries installed into one prefix. A prefix built before from the same
# inputs is kept as it is. Usage: scripts/build-windows-deps.sh <prefix>
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "$1")
toolchain="$PWD/cmake/MingwW64Toolchain.cmake"
jobs=${MARIVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# What the prefix was built from: this script, the toolchain file, the compiler and the source packages.
inputs=$(
    sha256sum "$0" "$toolchain" | cut -d' ' -f1
    x86_64-w64-mingw32-g++-posix -dumpfullversion
    dpkg-query -W googletest libz-mingw-w64-dev
    apt-cache showsrc libpng1.6 libjpeg-turbo | sed -n 's/^Version: //p'
)
if [ -f "$prefix/inputs" ] && [ "$(cat "$prefix/inputs")" = "$inputs" ]; then
    echo "Windows libraries: kept in $prefix"
    exit 0
fi

rm -rf "$prefix"
work="$prefix/work"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

cross()
{
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMARIVEL_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
}

# Unpacks the newest version of a source package whose files the package sources actually serve (an
# archive can list a version before it serves it) into its own folder, and prints the sources' folder.
fetch_source()
{
    local into="$work/$1" version
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
        rm -rf "$into" && mkdir -p "$into"
        if (cd "$into" && apt-get source -qq "$1=$version" >/dev/null 2>&1); then
            find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1
            return 0
        fi
    done
}
png_source=$(fetch_source libpng1.6)
jpeg_source=$(fetch_source libjpeg-turbo)
if [ -z "$png_source" ] || [ -z "$jpeg_source" ]; then
    echo "apt-get source libpng1.6 libjpeg-turbo failed (scripts/install-windows-deps.sh adds source entries)" >&2
    exit 1
fi

# Their licences go with the Windows release archive (scripts/make_release_windows.sh).
mkdir -p "$prefix/licenses"
cp "$png_source/LICENSE" "$prefix/licenses/libpng"
cat "$jpeg_source/LICENSE.md" "$jpeg_source/README.ijg" > "$prefix/licenses/libjpeg-turbo"

cross "$png_source" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF
cmake --install "$work/png" >/dev/null

# libjpeg-turbo's install step does not work in this build: the library and its headers are copied.
cross "$jpeg_source" "$work/jpeg" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
cp "$work/jpeg/libjpeg.a" "$prefix/lib/"
cp "$jpeg_source"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$work/jpeg/jconfig.h" "$prefix/include/"
# The framework includes jpeglib.h inside its own namespace and, for GCC on Windows, expects `boolean`
# declared there too: the guard that leaves it to Windows' own headers is made always true.
sed -i 's/^#ifndef __RPCNDR_H__.*/#if 1 \/* boolean declared here, in the includer'"'"'s namespace *\//' "$prefix/include/jconfig.h"

cross /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
cmake --install "$work/gtest" >/dev/null

rm -rf "$work"
echo "$inputs" > "$prefix/inputs"
echo "Windows libraries: built into $prefix"
