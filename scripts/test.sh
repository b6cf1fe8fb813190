#!/usr/bin/env bash
# Runs every test: the Release build (unit, engine, state, editor, render and hosted-bundle
# tests, the bundles recorded in Ardour, then the standalone app in a virtual display), the
# Windows build under Wine compared with the Release build (scripts/run-windows-tests.sh), and the
# same tests built with AddressSanitizer and UndefinedBehaviorSanitizer (a crash in a plug-in
# takes the host down); the bundles are loaded by hosts only in the Release build. Last, each
# fuzz target runs for a minute on its corpus (scripts/run-fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The same configuration as scripts/build.sh: the bundles are installed, and a hosted test
# loads the installed VST3.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTINAL_INSTALL_PLUGINS=ON
ninja -C build
# Headless: the tests that need a real window skip here and run in the window check below.
# Every test runs in a home folder of its own (scripts/with-scratch-home.sh).
scratch_home="$PWD/scripts/with-scratch-home.sh"
(cd build && env -u DISPLAY "$scratch_home" ctest --output-on-failure -j2)
bash scripts/check-standalone-window.sh build

# The Windows build, cross-compiled and run under Wine against this Linux build.
bash scripts/build-windows.sh
bash scripts/run-windows-tests.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTINAL_SANITIZE=ON
ninja -C build-asan ostinal_engine_tests ostinal_tests ostinal_realtime_tests
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
# The differential test against the reference schedule plays fewer random cases here.
export OSTINAL_REFERENCE_CASES=200
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && env -u DISPLAY "$scratch_home" ctest --output-on-failure -j2 -E 'hosted|daw')
env -u DISPLAY "$scratch_home" bash scripts/run-display-tests.sh build-asan

bash scripts/run-fuzz.sh
