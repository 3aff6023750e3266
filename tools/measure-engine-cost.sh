#!/usr/bin/env bash
# Counts what the plug-in costs through its built bundle, with valgrind's
# callgrind (instructions do not depend on the machine's load):
#   - instructions per output sample of the default patch and of everything
#     on at Ultra: a 10 s render at 44100 Hz of the demo bass line minus a
#     render of no length, over 441,000 samples;
#   - start-up: instructions of constructing an instance and its first
#     prepare at 44100 Hz (velmora-instance-cost, library load not counted),
#     for the first instance in a process (it also builds what a process
#     keeps once) and for one more;
#   - heap of one more instance in the same process after its first prepare.
#
#   tools/measure-engine-cost.sh [BUILD_DIR]      (BUILD_DIR defaults to ./build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
render="$build/tools/velmora-render"
instanceCost="$build/tools/velmora-instance-cost"
bundle="$(find "$build" -type d -name "Velmora 2.vst3" -path "*Release*" | head -n 1)"
midi="$root/tools/demo/bassline.mid"
command -v valgrind >/dev/null || { echo "valgrind is missing: bash tools/install-dependencies.sh" >&2; exit 2; }
[ -x "$render" ] && [ -x "$instanceCost" ] && [ -d "$bundle" ] \
    || { echo "build the plug-in, velmora-render and velmora-instance-cost first" >&2; exit 2; }

rate=44100
seconds=10
everything_on=(--set "Distortion Active=1" --set "Distortion Drive=0.7" --set "EQ Active=1"
    --set "EQ Low Gain=0.8" --set "Delay Active=1" --set "Delay Sync=1" --set "Reverb Active=1"
    --set "Chorus Active=1" --set "Limiter Active=1" --set "Limiter Soft Clip=1"
    --set "Limiter Gain=0.4" --quality Ultra)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Total instructions (Ir) of one run under callgrind: [valgrind options] -- command...
count_instructions() {
    local output="$scratch/callgrind.out" valgrindOptions=()
    while [ "$1" != -- ]; do valgrindOptions+=("$1"); shift; done
    shift
    rm -f "$output"
    valgrind --tool=callgrind "${valgrindOptions[@]}" --callgrind-out-file="$output" "$@" >"$scratch/stdout" 2>"$scratch/stderr" \
        || { cat "$scratch/stderr" >&2; exit 1; }
    awk '/^totals:/ { totals = $2 } /^summary:/ { summary = $2 } END { print (totals != "" ? totals : summary) }' "$output"
}

per_sample() { # settings...
    # The MIDI file plays the voice directly in play mode External only: in
    # the default Sequencer mode the voice would stay silent and cost little.
    local options=(--plugin "$bundle" --midi "$midi" --rate "$rate" --block 512 --play-mode External "$@")
    local whole baseline
    whole="$(count_instructions -- "$render" "${options[@]}" --seconds "$seconds")"
    baseline="$(count_instructions -- "$render" "${options[@]}" --seconds 0)"
    echo $(((whole - baseline) / (rate * seconds)))
}

default_per_sample="$(per_sample)"
everything_per_sample="$(per_sample "${everything_on[@]}")"
# Only the named instance's creation and prepare are instrumented.
start_up_first="$(count_instructions --instr-atstart=no -- "$instanceCost" --instrument first "$bundle")"
start_up_another="$(count_instructions --instr-atstart=no -- "$instanceCost" --instrument another "$bundle")"
heap="$("$instanceCost" "$bundle" | awk '/^heap of one more/ { print $(NF - 1) }')"

printf '%-62s %12s\n' "default patch, instructions per output sample" "$default_per_sample"
printf '%-62s %12s\n' "everything on at Ultra, instructions per output sample" "$everything_per_sample"
printf '%-62s %12s\n' "start-up of the first instance in a process, instructions" "$start_up_first"
printf '%-62s %12s\n' "start-up of one more instance, instructions" "$start_up_another"
printf '%-62s %12s\n' "heap of one more instance after its first prepare, bytes" "$heap"
