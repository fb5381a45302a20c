#!/usr/bin/env bash
# Installs what the Windows cross-build and its tests need on Debian 12, by package name, and the
# sources of the two libraries Debian does not package for MinGW. Run as root.
set -euo pipefail
# shellcheck source=apt-packages.sh
source "$(dirname "$0")/apt-packages.sh"

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    googletest
    wine wine64
    dpkg-dev
)

install_missing_packages "${packages[@]}"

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
