#!/usr/bin/env bash
# Sets up the machine, builds Ostinal, installs the plug-in bundles, checks that the installed
# VST3 loads as a host loads it, and renders the default pattern and a factory pattern to MIDI files.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

echo
echo "Installed: $HOME/.vst3/Ostinal.vst3 and $HOME/.lv2/Ostinal.lv2"
echo "Standalone app: build/Ostinal_artefacts/Release/Standalone/Ostinal"
echo
build/tools/probe/ostinal-probe "$HOME/.vst3/Ostinal.vst3"
echo
mkdir -p out
build/tools/render/ostinal-render --bars 4 out/default-4-bars.mid
echo
build/tools/render/ostinal-render --preset presets/factory/euclidean_groove.ostnl --bars 4 out/euclidean_groove-4-bars.mid
