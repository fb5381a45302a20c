#!/usr/bin/env bash
# Installs what the Windows cross-build and its tests need on Debian 12, by package name, and the
# sources of the two libraries Debian does not package for MinGW. Run as root.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    googletest
    wine wine64
    dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# libpng and libjpeg are built for Windows from Debian's own sources: `apt-get source` needs source
# entries, taken from the machine's own package sources with the type changed.
if ! grep -rqsE "^(Types:.*)?deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            > /etc/apt/sources.list.d/marivel-debian-src.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/marivel-debian-src.list
    fi
    apt-get update -qq
fi
