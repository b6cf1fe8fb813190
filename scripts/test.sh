#!/usr/bin/env bash
# Runs every test twice: in the Release build, then built with AddressSanitizer and
# UndefinedBehaviorSanitizer (a crash in a plug-in takes the whole host down).
# The hosted tests load the built bundles and run in the Release build only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C build
(cd build && xvfb-run -a ctest --output-on-failure -j2)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTINAL_SANITIZE=ON
ninja -C build-asan ostinal_tests ostinal_realtime_tests
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && xvfb-run -a ctest --output-on-failure -j2 -E 'hosted')
