#!/usr/bin/env bash
# Builds the plug-in (VST3, LV2, standalone app) and the two tools the main job runs (the
# probe and the render tool) in Release into build/, and installs the VST3 and LV2 bundles
# into the user's plug-in folders (~/.vst3, ~/.lv2), where hosts look for them. The tests and
# benchmarks are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTINAL_INSTALL_PLUGINS=ON
ninja -C build Ostinal_VST3 Ostinal_LV2 Ostinal_Standalone ostinal-probe ostinal-render
