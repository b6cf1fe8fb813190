#!/usr/bin/env bash
# Real-window check, for CI without a display or a sound card: starts the standalone app in a
# virtual X display under a window manager, with a JACK server on its dummy driver as the
# audio device (so the app processes blocks as it would with a sound card), and checks:
#
# - the editor inside its window is 986 x 655 (the 986 x 623 plug-in editor and the
#   standalone transport strip below it), and a screenshot is saved;
# - playback runs from launch: the playhead ring (light grey, gui/PlayheadRing) shows;
# - the strip's stop button stops it (the ring goes), a tempo typed into the strip and its
#   play button start it again (the ring comes back);
# - closing the window saves the tempo with the app's state.
#
# Then it runs the editor tests that need a real display.
#
#   scripts/check-standalone-window.sh [BUILD_DIR] [SCREENSHOT.png]
#
# Needs the targets Ostinal_Standalone and ostinal_tests built in BUILD_DIR, and xvfb,
# matchbox-window-manager, x11-utils, imagemagick, xdotool and jackd2
# (scripts/install-deps.sh).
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
scratch="$(mktemp -d)"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

# The app keeps its settings and state in ~/.config: a home of its own starts it fresh and
# leaves the user's alone. A JACK server of its own name keeps other servers out of it.
export HOME="$scratch/home"
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER="ostinal-check-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$build_dir/standalone-jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 20); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.5
done
jack_lsp >/dev/null 2>&1 || fail "the JACK dummy server did not start (see $build_dir/standalone-jackd.log)"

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

if [ "$editor_size" != "986x655" ]; then
  fail "the editor inside the standalone window is $editor_size, expected 986x655"
fi

IFS='+' read -r _ editor_x editor_y <<<"$editor_box"

# Pixels of the playhead ring's grey inside the editor, in a fresh screenshot.
ring_pixels() {
  import -window root "$scratch/now.png"
  convert "$scratch/now.png" -crop "$editor_box" +repage \
    -fill black +opaque '#c4c4c4' -fill white -opaque '#c4c4c4' -format '%[fx:round(mean*w*h)]' info:
}

# Whether the ring shows (or, with "none", stays away) over a few screenshots.
expect_ring() {
  local want="$1" seen=0
  for _ in 1 2 3 4 5 6; do
    if [ "$(ring_pixels)" -gt 0 ]; then seen=1; fi
    sleep 0.3
  done
  if [ "$want" = shown ] && [ "$seen" -eq 0 ]; then fail "$2: no playhead ring in the editor"; fi
  if [ "$want" = none ] && [ "$seen" -eq 1 ]; then fail "$2: the playhead ring still shows"; fi
  echo "standalone window: $2, ring $want"
}

# Clicks at a point of the 100 % editor layout.
click_editor() {
  xdotool mousemove "$((editor_x + $1))" "$((editor_y + $2))" click 1
  sleep 0.5
}

# The strip lies below the 623-pixel editor: play/stop at x 37 to 93, tempo box at 158 to 220.
strip_y=$((623 + 16))

expect_ring shown "playing from launch"

click_editor 65 "$strip_y"
expect_ring none "after stop"

click_editor 189 "$strip_y"
xdotool type --delay 50 "200"
xdotool key Return
sleep 0.5
click_editor 65 "$strip_y"
expect_ring shown "playing again at 200 BPM"

# The window's close button saves the app's state: the tempo must be in it.
window="$(xdotool search --name '^Ostinal$' | head -n 1)"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+F4 2>/dev/null || true
for _ in $(seq 1 20); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$app_pid" 2>/dev/null; then
  # The window manager ignores the key: press the window's own close button, top right.
  read -r win_x win_y win_w < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} END {print x, y, w}')
  xdotool mousemove "$((win_x + win_w - 18))" "$((win_y + 13))" click 1
  for _ in $(seq 1 20); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.5
  done
fi
kill -0 "$app_pid" 2>/dev/null && fail "the standalone app did not close from its window"
wait "$app_pid" 2>/dev/null || true

# The framework stores the state block in its own base-64 variant ("size.chars", 6 bits a
# character, least significant first).
saved_state="$(python3 - "$HOME/.config/Ostinal.settings" <<'EOF'
import sys, xml.etree.ElementTree as ET
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
for value in ET.parse(sys.argv[1]).getroot().iter("VALUE"):
    if value.get("name") == "filterState":
        size, chars = value.get("val").split(".", 1)
        bits = sum(table.index(c) << (6 * i) for i, c in enumerate(chars))
        print(bits.to_bytes(int(size), "little")[8:200].decode("utf-8", "replace"))
EOF
)" || fail "no saved state in $HOME/.config/Ostinal.settings"
grep -q 'clockTempo="200' <<<"$saved_state" || fail "the saved state does not hold the tempo 200: ${saved_state:0:160}"
echo "standalone window: the state saved on close holds the tempo"

# The editor tests that need a real window (they skip without a display).
bash "$(dirname "$0")/run-display-tests.sh" "$build_dir"
