#!/usr/bin/env bash
# Runs the editor tests that need a real display (they skip without one) in a virtual X
# display, and fails when the filter below no longer finds every one of them (a renamed test
# would otherwise silently stop running).
#
#   scripts/run-display-tests.sh [BUILD_DIR]
#
# Needs ostinal_tests (and, for the hosted editor test, ostinal_hosted_tests) built in
# BUILD_DIR, and xvfb, matchbox-window-manager and xdotool (scripts/install-deps.sh). Used by
# the window check and by the sanitizer build.
set -euo pipefail

build_dir="$(realpath "${1:-build}")"
tests="$build_dir/tests/ostinal_tests"

# One test name (or name prefix) per entry; each must match exactly one test.
display_tests=(
  'EditorMenu.ClickOpensThePopup*'
  'EditorMenu.ClosingTheEditorWithThePopupOpen*'
  'EditorLifetime.RestoreFromAnotherThread*'
  'BeatChanceMenu.RightClick*'
  'EditorMenu.TypingKeepsTheUndoKeys'
  'NativeFileDialog.AQuestionIsAnsweredByItsButtons*'
  'HumanisationWindow.ClickingBothTabs*'
  'BeatMenuWindow.ConditionLengthFillAndFillKeyByClicking'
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

# Each executable with its display tests.
run_display_tests() {
  local executable="$1"
  shift
  for name in "$@"; do
    found="$("$executable" --gtest_list_tests --gtest_filter="$name" | grep -c '^  ' || true)"
    if [ "$found" != 1 ]; then
      echo "FAILED: the display test filter '$name' finds $found tests, expected 1" >&2
      exit 1
    fi
  done

  "$executable" --gtest_filter="$(IFS=:; echo "$*")"
}

run_display_tests "$tests" "${display_tests[@]}"

# The built VST3 bundle's own window, clicked through the X server. Only builds that load the
# bundles in hosts build ostinal_hosted_tests (the sanitizer build does not).
hosted="$build_dir/tests/ostinal_hosted_tests"
if [ -x "$hosted" ]; then
  run_display_tests "$hosted" 'HostedVst3.AClickInTheEditorReachesTheHostAsOneGesture'
else
  echo "run-display-tests: no ostinal_hosted_tests in $build_dir, the hosted editor test is not run"
fi
