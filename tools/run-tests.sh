#!/usr/bin/env bash
# Installs the dependencies, builds everything (plug-in, tools, tests,
# benchmarks) and runs every test. Tests that need a display run under a
# virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/install-dependencies.sh"
build="$("$root/tools/configure.sh" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON)"
cmake --build "$build"

cd "$build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)"
