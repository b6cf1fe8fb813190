#!/usr/bin/env bash
# Builds everything in Release into build/ and installs the VST3 and LV2 bundles into the
# user's plug-in folders (~/.vst3, ~/.lv2), where hosts look for them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTINAL_INSTALL_PLUGINS=ON
ninja -C build
