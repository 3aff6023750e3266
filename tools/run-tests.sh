#!/usr/bin/env bash
# Installs the dependencies, builds everything (plug-in, tools, tests,
# benchmarks) and runs every test. Tests that need a display run under a
# virtual X server. Then builds the engine's and the framework's unit tests
# once more, in Debug under AddressSanitizer and UndefinedBehaviorSanitizer
# (in <build folder>-sanitize), and runs them: any sanitizer report fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/install-dependencies.sh"
build="$("$root/tools/configure.sh" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON)"
cmake --build "$build"
(cd "$build" && xvfb-run -a ctest --output-on-failure -j "$(nproc)")

# Only the unit tests of the two libraries below the product: a second full
# build of the plug-in and its host-level tests would not fit CI's time.
sanitize_build="$(VELMORA_BUILD_DIR="$build-sanitize" "$root/tools/configure.sh" \
    -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=OFF)"
cmake --build "$sanitize_build" --target velmora_engine_tests velmora_framework_tests
cd "$sanitize_build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)" -L '^(engine|framework)$'
