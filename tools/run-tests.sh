#!/usr/bin/env bash
# Installs the dependencies, builds everything (plug-in, tools, tests,
# benchmarks) and runs every test. Tests that need a display run under a
# virtual X server. Then builds the rate, engine, framework, GUI, browser and
# instrument unit tests, the plug-in and its host-level tests once more, in
# Debug under AddressSanitizer and UndefinedBehaviorSanitizer (in
# <build folder>-sanitize), and runs them: any sanitizer report fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/install-dependencies.sh"
build="$("$root/tools/configure.sh" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON)"
cmake --build "$build"
(cd "$build" && xvfb-run -a ctest --output-on-failure -j "$(nproc)")

# The unit tests of the libraries below the product, the GUI toolkit's, the
# browser's (their callbacks may delete their callers, group boxes hold
# references into the filter's design, prompts and menus answer later) and the
# instrument's (the pattern readers' hostile inputs), and the plug-in with its
# host-level tests (a host deletes windows and instances whose messages may
# still be queued, and hands the plug-in whatever it likes): the browser's
# tests already build the editor, so the plug-in adds little building (on two
# cores, about 2 minutes of building and 5 of testing). The editor's and the
# tools' tests stay out, to keep the leg short. The build's own package key
# is small here: making a 2048-bit key in an instrumented build takes
# minutes, and the reader does not depend on the size.
# Clang builds this leg: it compiles the instrumented sources in about two
# thirds of GCC's time, and its sanitizers see what GCC's do and more (a
# pointer offset from null). The shipped plug-in stays GCC's.
sanitize_build="$(VELMORA_BUILD_DIR="$build-sanitize" "$root/tools/configure.sh" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=OFF \
    -DVELMORA_PACKAGE_KEY_BITS=512)"
cmake --build "$sanitize_build" --target velmora_rates_tests velmora_engine_tests velmora_framework_tests \
    velmora_gui_tests velmora_browser_tests velmora_instrument_tests velmora_bundle_tests
cd "$sanitize_build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)" -L '^(rates|engine|framework|gui|browser|instrument|plugin)$'
