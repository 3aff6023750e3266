#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in and the tools the README names
# (velmora-render, velmora-fuzz, velmora-instance-cost), installs the bundle
# into ~/.vst3 and renders the default scene through the built bundle into
# demo.wav.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/install-dependencies.sh"
build="$("$root/tools/configure.sh" -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF)"
cmake --build "$build" --target Velmora2_VST3 velmora-render velmora-fuzz velmora-instance-cost

bundle="$build/instrument/Velmora2_artefacts/Release/VST3/Velmora 2.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora 2.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Velmora 2.vst3"

# The default scene plays its first sequencer pattern from the host's
# transport.
"$build/tools/velmora-render" --plugin "$HOME/.vst3/Velmora 2.vst3" --play-mode Sequencer \
    --out "$root/demo.wav" --seconds 8 --rate 48000 --block 512 --tempo 120 --play
echo "Demo written to $root/demo.wav"
