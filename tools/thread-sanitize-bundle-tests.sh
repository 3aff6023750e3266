#!/usr/bin/env bash
# Builds the plug-in and its host-level tests with ThreadSanitizer (Debug,
# Clang, in <build folder>-tsan) and runs them, then sorts the races the runs
# reported: a race with the product's code (framework, engine, instrument,
# editor, browser, gui, rates) or the VST3 wrapper we mend (its client files)
# in either of its two stacks fails the run; races inside JUCE alone, or the
# tests' own hosts alone, are counted apart. Not part of CI: the instrumented
# build and run take about half an hour on two cores.
#
#   bash tools/thread-sanitize-bundle-tests.sh [ctest arguments, e.g. -R BareHost]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/install-dependencies.sh"
build="$(VELMORA_BUILD_DIR="${VELMORA_BUILD_DIR:-$root/build}-tsan" "$root/tools/configure.sh" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DVELMORA_THREAD_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=OFF \
    -DVELMORA_PACKAGE_KEY_BITS=512)"
cmake --build "$build" --target velmora_bundle_tests

cd "$build"
# A report does not fail its test (the build sets ThreadSanitizer's exit code
# to 0): the reports are sorted below, and a failing test fails the run after.
tests_status=0
xvfb-run -a ctest -L '^plugin$' -j "$(nproc)" --output-on-failure "$@" || tests_status=$?

log="$build/Testing/Temporary/LastTest.log"
report="$build/thread-sanitizer-reports.txt"
: > "$report"

# One report runs from its WARNING line to its SUMMARY line. Only the stacks
# of what went wrong count (the two accesses of a race, the lock order, or
# the stack right under the WARNING line), not where the memory, a mutex or a
# thread was made; a frame counts as ours when its file lies in a product
# folder or is one of the JUCE client files the build mends.
awk -v root="$root/" -v out="$report" '
    /WARNING: ThreadSanitizer/ { inReport = 1; text = ""; ours = 0; inAccess = 1 }
    inReport {
        text = text $0 "\n"
        if ($0 ~ /^  (Read|Write|Atomic read|Atomic write|Previous read|Previous write|Previous atomic)/ || $0 ~ /^  (Mutex|Lock-order)/)
            inAccess = ($0 !~ /created at/)
        else if ($0 ~ /^  [A-Z]/ || $0 ~ /^$/)
            inAccess = 0
        if (inAccess && (index($0, root "framework/") || index($0, root "engine/") || index($0, root "instrument/") \
                         || index($0, root "editor/") || index($0, root "browser/") || index($0, root "gui/") \
                         || index($0, root "rates/") || $0 ~ /juce-client\/juce_audio_plugin_client\//))
            ours = 1
    }
    /SUMMARY: ThreadSanitizer/ && inReport {
        inReport = 0
        if (ours) { ++oursCount; printf "%s\n", text > out } else ++otherCount
    }
    END {
        printf "ThreadSanitizer reports with our code or the mended wrapper in them: %d (in %s)\n", oursCount + 0, out
        printf "ThreadSanitizer reports inside JUCE or the test hosts alone: %d\n", otherCount + 0
        exit (oursCount > 0)
    }' "$log"

exit "$tests_status"
