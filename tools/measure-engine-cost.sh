#!/usr/bin/env bash
# Counts what the plug-in costs through its built bundle, with valgrind's
# callgrind (instructions do not depend on the machine's load). Every figure
# per output sample is a 10 s render minus a render of no length, over the
# samples of 10 s, at 44100 Hz in blocks of 512 unless it says otherwise.
#
# Through velmora-render, with the voice sounding for the whole window where
# it says "playing" (the demo bass line, 8 quarter notes at 120 BPM, again
# every 8 quarter notes) and with no note at all where it says "idle":
#   - the default patch and everything on at Ultra, playing and idle;
#   - the default scene in play mode Sequencer, the transport playing.
# Through vst3probe, a neutral JUCE host that plays its own bass line for the
# whole window (../shared/tools/vst3probe, its MEASURE.md):
#   - the default patch in play mode External, everything on at Ultra, the
#     default scene in play mode Sequencer, the default patch at 96000 Hz;
#   - the cost per processBlock call beyond the samples: the default patch
#     in blocks of 32 and of 2048, the difference of the two totals over the
#     difference of their numbers of calls; once for the whole process (the
#     host's side of each call included: JUCE's host looks at a flag for each
#     of the plug-in's 2171 parameters, the 2048 MIDI controllers its VST3
#     wrapper adds included) and once counting only what runs inside the
#     plug-in's process call (the plug-in's own cost).
# A count that finds nothing to count and a figure that comes out 0 or less
# fail the script with a message instead of printing a wrong table.
# Start-up: instructions of constructing an instance and its first prepare at
# 44100 Hz (velmora-instance-cost, library load not counted), for the first
# instance in a process (it also builds what a process keeps once) and for
# one more; the heap of one more instance after its first prepare.
#
#   tools/measure-engine-cost.sh [BUILD_DIR]      (BUILD_DIR defaults to ./build)
#
# vst3probe is built into BUILD_DIR/vst3probe with its own build.sh, found in
# the shared tools next to the checkout (VST3PROBE_DIR names its folder, or
# VST3PROBE a built binary); without it that part is skipped.
# MEASURE_JOBS (default 3) callgrind runs go at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
render="$build/tools/velmora-render"
instanceCost="$build/tools/velmora-instance-cost"
bundle="$(find "$build" -type d -name "Velmora 2.vst3" -path "*Release*" | head -n 1)"
midi="$root/tools/demo/bassline.mid"
command -v valgrind >/dev/null || { echo "valgrind is missing: bash tools/install-dependencies.sh" >&2; exit 2; }
# What it measures with is built first (nothing, when it is up to date).
if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" --target Velmora2_VST3 velmora-render velmora-instance-cost
    bundle="$(find "$build" -type d -name "Velmora 2.vst3" -path "*Release*" | head -n 1)"
fi
[ -x "$render" ] && [ -x "$instanceCost" ] && [ -d "$bundle" ] \
    || { echo "no Release build of the plug-in, velmora-render and velmora-instance-cost in $build: run bash tools/run-demo.sh" >&2; exit 2; }

rate=44100
seconds=10
jobs="${MEASURE_JOBS:-3}"
everything_on=(--set "Distortion Active=1" --set "Distortion Drive=0.7" --set "EQ Active=1"
    --set "EQ Low Gain=0.8" --set "Delay Active=1" --set "Delay Sync=1" --set "Reverb Active=1"
    --set "Chorus Active=1" --set "Limiter Active=1" --set "Limiter Soft Clip=1"
    --set "Limiter Gain=0.4" --quality Ultra)
# The MIDI file plays the voice directly in play mode External only.
looped_bass_line=(--midi "$midi" --midi-repeat 8 --play-mode External)
no_notes=(--play-mode External)
sequencer=(--play-mode Sequencer --play)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Total instructions (Ir) of one run under callgrind into the file NAME in the
# scratch folder: NAME [valgrind options] -- command...
count_instructions() {
    local name="$1" valgrindOptions=()
    shift
    while [ "$1" != -- ]; do valgrindOptions+=("$1"); shift; done
    shift
    local output="$scratch/$name.callgrind"
    valgrind --tool=callgrind "${valgrindOptions[@]}" --callgrind-out-file="$output" "$@" \
        >"$scratch/$name.stdout" 2>"$scratch/$name.stderr" \
        || { echo "failed: $*" >&2; cat "$scratch/$name.stderr" >&2; return 1; }
    local total
    total="$(awk '/^totals:/ { totals = $2 } /^summary:/ { summary = $2 } END { print (totals != "" ? totals : summary) }' \
        "$output")"
    # A toggle pattern that matches no function that runs counts nothing.
    [[ "$total" =~ ^[0-9]+$ ]] && [ "$total" -gt 0 ] \
        || { echo "callgrind counted nothing for $name (${valgrindOptions[*]}): $*" >&2; return 1; }
    echo "$total" >"$scratch/$name.ir"
}

# Runs count_instructions in the background, at most $jobs at a time.
started=()
start_count() {
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    count_instructions "$@" &
    started+=("$!")
}
finish_counts() {
    local pid failed=0
    for pid in "${started[@]}"; do wait "$pid" || failed=1; done
    started=()
    [ "$failed" = 0 ] || exit 1
}
ir() { cat "$scratch/$1.ir"; }

# NAME RATE SECONDS: instructions of NAME's render minus its render of no
# length, per output sample.
per_sample() { echo $((($(ir "$1-whole") - $(ir "$1-none")) / ($2 * $3))); }

# velmora-render: NAME settings...
start_render_pair() {
    local name="$1"
    shift
    local options=(--plugin "$bundle" --rate "$rate" --block 512 "$@")
    start_count "$name-whole" -- "$render" "${options[@]}" --seconds "$seconds"
    start_count "$name-none" -- "$render" "${options[@]}" --seconds 0
}

probe=""
if [ -n "${VST3PROBE:-}" ]; then
    probe="$VST3PROBE"
else
    for folder in "${VST3PROBE_DIR:-}" "$root/../shared/tools/vst3probe" "$root/../../shared/tools/vst3probe"; do
        if [ -n "$folder" ] && [ -x "$folder/build.sh" ]; then
            probe="$("$folder/build.sh" "$build/vst3probe" | tail -n 1)"
            break
        fi
    done
fi
[ -z "$probe" ] && echo "vst3probe not found (set VST3PROBE or VST3PROBE_DIR): its figures are skipped" >&2

# vst3probe: NAME RATE BLOCK settings...
start_probe_pair() {
    local name="$1" probeRate="$2" block="$3"
    shift 3
    local options=("$bundle" --rate "$probeRate" --block "$block" "$@")
    start_count "$name-whole" -- "$probe" "${options[@]}" --seconds "$seconds"
    start_count "$name-none" -- "$probe" "${options[@]}" --seconds 0
}
probe_external=(--state-param "Play Mode=External")
probe_everything_on=("${probe_external[@]}" --state-param "Real-time Processing Quality=Ultra"
    --state-param "Offline Processing Quality=Ultra" --set "Distortion Active=1" --set "EQ Active=1"
    --set "Delay Active=1" --set "Reverb Active=1" --set "Chorus Active=1" --set "Limiter Active=1"
    --set "Distortion Drive=1")

start_render_pair default-playing "${looped_bass_line[@]}"
start_render_pair default-idle "${no_notes[@]}"
start_render_pair everything-playing "${looped_bass_line[@]}" "${everything_on[@]}"
start_render_pair everything-idle "${no_notes[@]}" "${everything_on[@]}"
start_render_pair sequencer-playing "${sequencer[@]}"
if [ -n "$probe" ]; then
    # What runs inside the plug-in's VST3 process call only. The host calls it
    # through IAudioProcessor, which is not the component's first base: where
    # the compiler made a non-virtual thunk for it, the host enters the thunk
    # (GCC gives the thunk a copy of the whole body, so the function's own
    # symbol never runs). Only that outermost entry is toggled: callgrind
    # toggles on every entry, so a thunk that calls the function would switch
    # counting off again inside it.
    entry='juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)'
    library="$(find "$bundle/Contents" -name '*.so' | head -n 1)"
    symbols="$(nm -C --defined-only "$library")" \
        || { echo "cannot read the symbols of $library (nm, from binutils)" >&2; exit 2; }
    grep -qF "non-virtual thunk to $entry" <<<"$symbols" && entry="non-virtual thunk to $entry"
    grep -qF "$entry" <<<"$symbols" || { echo "$library has no symbol $entry" >&2; exit 2; }
    plugin_only="--toggle-collect=$entry"
    start_count probe-own-32 "$plugin_only" -- "$probe" "$bundle" --rate "$rate" --block 32 "${probe_external[@]}" \
        --seconds "$seconds"
    start_count probe-own-2048 "$plugin_only" -- "$probe" "$bundle" --rate "$rate" --block 2048 \
        "${probe_external[@]}" --seconds "$seconds"
    start_probe_pair probe-default 44100 512 "${probe_external[@]}"
    start_probe_pair probe-everything 44100 512 "${probe_everything_on[@]}"
    start_probe_pair probe-sequencer 44100 512 --no-notes
    start_probe_pair probe-96000 96000 512 "${probe_external[@]}"
    start_probe_pair probe-block-32 44100 32 "${probe_external[@]}"
    start_probe_pair probe-block-2048 44100 2048 "${probe_external[@]}"
fi
# Only the named instance's creation and prepare are instrumented.
start_count start-up-first --instr-atstart=no -- "$instanceCost" --instrument first "$bundle"
start_count start-up-another --instr-atstart=no -- "$instanceCost" --instrument another "$bundle"
finish_counts
heap="$("$instanceCost" "$bundle" | awk '/^heap of one more/ { print $(NF - 1) }')"

# LABEL FIGURE: one row of the table; every figure here is a positive count.
row() {
    [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -gt 0 ] \
        || { echo "measuring failed: \"${1#  }\" came out \"$2\", not a positive count" >&2; exit 1; }
    printf '%-70s %12s\n' "$1" "$2"
}
echo "velmora-render, instructions per output sample (44100 Hz, blocks of 512):"
row "  default patch, playing (the bass line looped)" "$(per_sample default-playing "$rate" "$seconds")"
row "  default patch, idle (no note)" "$(per_sample default-idle "$rate" "$seconds")"
row "  everything on at Ultra, playing" "$(per_sample everything-playing "$rate" "$seconds")"
row "  everything on at Ultra, idle" "$(per_sample everything-idle "$rate" "$seconds")"
row "  default scene, play mode Sequencer, transport playing" "$(per_sample sequencer-playing "$rate" "$seconds")"
if [ -n "$probe" ]; then
    # The calls of a 10 s render in blocks of 32 and of 2048 (the last one short).
    calls32=$(((rate * seconds + 31) / 32))
    calls2048=$(((rate * seconds + 2047) / 2048))
    perCall=$((((($(ir probe-block-32-whole) - $(ir probe-block-32-none)) - ($(ir probe-block-2048-whole) \
        - $(ir probe-block-2048-none)))) / (calls32 - calls2048)))
    ownPerCall=$((($(ir probe-own-32) - $(ir probe-own-2048)) / (calls32 - calls2048)))
    echo "vst3probe, notes throughout, instructions per output sample (blocks of 512):"
    row "  default patch, play mode External, 44100 Hz" "$(per_sample probe-default "$rate" "$seconds")"
    row "  everything on at Ultra, 44100 Hz" "$(per_sample probe-everything "$rate" "$seconds")"
    row "  default scene, play mode Sequencer, transport playing, 44100 Hz" \
        "$(per_sample probe-sequencer "$rate" "$seconds")"
    row "  default patch, play mode External, 96000 Hz" "$(per_sample probe-96000 96000 "$seconds")"
    row "  cost per processBlock call beyond the samples, host's side included" "$perCall"
    row "  the same inside the plug-in's process call only (its own cost)" "$ownPerCall"
fi
echo "start-up:"
row "  the first instance in a process, instructions" "$(ir start-up-first)"
row "  one more instance, instructions" "$(ir start-up-another)"
row "  heap of one more instance after its first prepare, bytes" "$heap"
