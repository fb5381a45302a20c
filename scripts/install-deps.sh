#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, by package name. Run as root.
set -euo pipefail
# shellcheck source=apt-packages.sh
source "$(dirname "$0")/apt-packages.sh"

packages=(
    build-essential cmake ccache pkg-config
    juce-modules-source juce-tools
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev
    libgtest-dev libbenchmark-dev
    clang-format
    # The second compiler, and its sanitizer runtimes.
    clang libclang-rt-14-dev
    python3 python3-mido
    xvfb xauth
    # One known font package: the window's default sans-serif is then DejaVu Sans on every machine.
    fonts-dejavu-core
)

install_missing_packages "${packages[@]}"
