#!/usr/bin/env bash
# Renders a fixed set of cases through a built bundle and either records them
# as references or compares new renders with the references byte for byte.
# Refactors that must not change the sound record before and compare after.
#
#   tools/compare-renders.sh record  REFERENCE_DIR [BUILD_DIR]
#   tools/compare-renders.sh compare REFERENCE_DIR [BUILD_DIR]
#
# BUILD_DIR defaults to ./build; the bundle and velmora-render come from it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:?record or compare}"
references="${2:?reference folder}"
build="${3:-$root/build}"
render="$build/tools/velmora-render"
bundle="$(find "$build" -type d -name "Velmora 2.vst3" -path "*Release*" | head -n 1)"
midi="$root/tools/demo/bassline.mid"
[ -x "$render" ] && [ -d "$bundle" ] || { echo "build the plug-in and velmora-render first" >&2; exit 2; }

everything_on=(--set "Distortion Active=1" --set "Distortion Drive=0.7" --set "EQ Active=1"
    --set "EQ Low Gain=0.8" --set "Delay Active=1" --set "Delay Sync=1" --set "Reverb Active=1"
    --set "Chorus Active=1" --set "Limiter Active=1" --set "Limiter Soft Clip=1"
    --set "Limiter Gain=0.4")
# The voice's other paths: the square, the noise floor, clicks off, a moving
# filter; the distortion's other models; the sequencer playing the default scene.
voice_paths=(--set "Waveform=0" --set "BA662 Noise=0.6" --set "BA662 Clicks=0" --set "Cutoff=0.35"
    --set "Envmod=0.7" --set "Decay=0.4" --set "Resonance=0.8")
distortion_on=(--set "Distortion Active=1" --set "Distortion Drive=0.8")

# name | rate | blocks | extra options
cases=(
    "default-44100|44100|512|"
    "default-48000|48000|480|"
    "default-96000|96000|1024|"
    "default-22050|22050|256|"
    "default-irregular|48000|1,64,511,0,4096,333|"
    "everything-44100|44100|512|on"
    "everything-48000|48000|128|on"
    "everything-96000-offline|96000|2048|on offline"
    "everything-8000|8000|64|on"
    "everything-ultra-44100|44100|512|on ultra"
    "voice-paths-44100|44100|512|paths"
    "voice-paths-96000|96000|512|paths"
    "rat-high-44100|44100|256|paths rat"
    "overdrive-draft-48000|48000|512|overdrive"
    "sequencer-44100|44100|512|sequencer"
)

mkdir -p "$references"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

for entry in "${cases[@]}"; do
    IFS='|' read -r name rate blocks extra <<<"$entry"
    # The MIDI file plays the voice directly in play mode External only.
    options=(--plugin "$bundle" --rate "$rate" --block "$blocks" --seconds 6 --float)
    if [[ " $extra " == *" sequencer "* ]]; then
        options+=(--play-mode Sequencer --play)
    else
        options+=(--midi "$midi" --play-mode External)
    fi
    [[ " $extra " == *" on "* ]] && options+=("${everything_on[@]}")
    [[ " $extra " == *" offline "* ]] && options+=(--offline)
    [[ " $extra " == *" ultra "* ]] && options+=(--quality Ultra)
    [[ " $extra " == *" paths "* ]] && options+=("${voice_paths[@]}")
    [[ " $extra " == *" rat "* ]] && options+=("${distortion_on[@]}" --set-in-state "Distortion Clipper Mode=RAT" --quality High)
    [[ " $extra " == *" overdrive "* ]] && options+=("${distortion_on[@]}" --set-in-state "Distortion Clipper Mode=Overdrive" --quality Draft)
    target="$scratch/$name.wav"
    [ "$mode" = record ] && target="$references/$name.wav"
    "$render" "${options[@]}" --out "$target" >/dev/null

    if [ "$mode" = compare ]; then
        if cmp -s "$target" "$references/$name.wav"; then
            echo "same      $name"
        else
            echo "DIFFERENT $name"
            failed=1
        fi
    else
        echo "recorded  $name"
    fi
done
exit $failed
