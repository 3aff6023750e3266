#!/usr/bin/env bash
# Configures the build folder (./build unless VELMORA_BUILD_DIR names another;
# Ninja; Release unless the arguments set CMAKE_BUILD_TYPE); used by the other scripts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
echo "$build"
