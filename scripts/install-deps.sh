#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, by package name. Run as root.
set -euo pipefail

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

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
