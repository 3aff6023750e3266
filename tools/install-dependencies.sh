#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the
# instrument need. Safe to run again: it only asks apt when something is missing.
set -euo pipefail

packages=(
    juce-modules-source cmake ninja-build g++ ccache pkg-config patch
    libgtest-dev googletest libbenchmark-dev
    libasound2-dev libfreetype6-dev libfontconfig1-dev
    libx11-dev libxtst-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    fonts-dejavu-core xvfb xauth valgrind
    # clang and its runtime (libFuzzer, sanitizers) for the readers' fuzz targets
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All build dependencies are installed."
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
