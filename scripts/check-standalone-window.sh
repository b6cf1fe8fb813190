#!/usr/bin/env bash
# Real-window check, for CI without a display: starts the standalone app in a virtual X
# display under a window manager, checks that the editor inside its window is 986 x 623,
# saves a screenshot, then runs the editor tests that need a real display.
#
#   scripts/check-standalone-window.sh [BUILD_DIR] [SCREENSHOT.png]
#
# Needs the targets Ostinal_Standalone and ostinal_tests built in BUILD_DIR, and xvfb,
# matchbox-window-manager, x11-utils and imagemagick (scripts/install-deps.sh).
set -euo pipefail

build_dir="$(realpath "${1:-build}")"
screenshot="$(realpath -m "${2:-$build_dir/standalone-window.png}")"
app="$build_dir/Ostinal_artefacts/Release/Standalone/Ostinal"
tests="$build_dir/tests/ostinal_tests"

if [ -z "${OSTINAL_WINDOW_CHECK_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" \
    env OSTINAL_WINDOW_CHECK_DISPLAY=1 bash "$0" "$build_dir" "$screenshot"
fi

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# A window manager that maximises every window: the editor must keep its fixed size anyway.
# It also creates the window-manager atoms that the framework's windows expect.
matchbox-window-manager -use_titlebar no &
pids+=($!)
sleep 1

"$app" >"$build_dir/standalone-window.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

for _ in $(seq 1 60); do
  xwininfo -root -tree | grep -aq '"Ostinal"' && break
  sleep 0.5
done
sleep 2   # first paint

import -window root "$screenshot"

# The editor fills its whole area with plum (0xff5c3959) and nothing else in the window
# is plum: the bounding box of the plum pixels is the editor.
editor_box="$(convert "$screenshot" -fill black +opaque '#5c3959' -fill white -opaque '#5c3959' -format '%@' info:)"
editor_size="${editor_box%%+*}"
echo "standalone window: editor at $editor_box, screenshot $screenshot"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

if [ "$editor_size" != "986x623" ]; then
  echo "FAILED: the editor inside the standalone window is $editor_size, expected 986x623" >&2
  exit 1
fi

# The editor tests that need a real window (they skip without a display).
bash "$(dirname "$0")/run-display-tests.sh" "$build_dir"
