#!/usr/bin/env bash
# Runs the editor tests that need a real display (they skip without one) in a virtual X
# display, and fails when the filter below no longer finds every one of them (a renamed test
# would otherwise silently stop running).
#
#   scripts/run-display-tests.sh [BUILD_DIR]
#
# Needs ostinal_tests built in BUILD_DIR, and xvfb and matchbox-window-manager
# (scripts/install-deps.sh). Used by the window check and by the sanitizer build.
set -euo pipefail

build_dir="$(realpath "${1:-build}")"
tests="$build_dir/tests/ostinal_tests"

# One test name (or name prefix) per entry; each must match exactly one test.
display_tests=(
  'EditorMenu.ClickOpensThePopup*'
  'EditorMenu.ClosingTheEditorWithThePopupOpen*'
  'EditorLifetime.RestoreFromAnotherThread*'
  'BeatChanceMenu.RightClick*'
)

if [ -z "${OSTINAL_DISPLAY_TESTS_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" \
    env OSTINAL_DISPLAY_TESTS_DISPLAY=1 bash "$0" "$build_dir"
fi

# In a display of our own, a window manager creates the atoms the framework's windows expect.
if [ -n "${OSTINAL_DISPLAY_TESTS_DISPLAY:-}" ]; then
  matchbox-window-manager -use_titlebar no &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
  sleep 1
fi

for name in "${display_tests[@]}"; do
  found="$("$tests" --gtest_list_tests --gtest_filter="$name" | grep -c '^  ' || true)"
  if [ "$found" != 1 ]; then
    echo "FAILED: the display test filter '$name' finds $found tests, expected 1" >&2
    exit 1
  fi
done

filter="$(IFS=:; echo "${display_tests[*]}")"
"$tests" --gtest_filter="$filter"
