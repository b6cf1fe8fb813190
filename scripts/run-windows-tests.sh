#!/usr/bin/env bash
# Tests the Windows build (scripts/build-windows.sh) under Wine against the Linux build:
#   - the VST3 module imports only Windows' own DLLs (no runtime, zlib, png or jpeg DLL);
#   - the Windows form of the file rules, and the preset folder under %APPDATA%;
#   - the scripted host, built for Windows, loads the Windows bundle and reports the same
#     identity and the same parameters, in order, with the same defaults as the Linux host
#     reports for the Linux bundle;
#   - a state saved by the Linux build, restored into the Windows build and saved again, is
#     the same bytes;
#   - the default pattern, every factory pattern and a push-pull sine pattern, played from
#     the same script (tests/windows/*.script), send byte-identical MIDI events on both;
#   - the editor under Wine looks like the Linux one, and the standalone app opens its window.
# A bundle that does not load under Wine fails with the system loader's message (a module cut
# short is refused so).
#
# Usage: scripts/run-windows-tests.sh [LINUX_BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
LINUX_BUILD="$ROOT/${1:-build}"
WINDOWS_BUILD="$ROOT/build-windows"
WORK="$WINDOWS_BUILD/test"
SCRIPT="$ROOT/tests/windows/four-bars-then-tempo-and-locate.script"

LINUX_HOST="$LINUX_BUILD/tools/scriptedHost/ostinal-scripted-host"
LINUX_BUNDLE="$LINUX_BUILD/Ostinal_artefacts/Release/VST3/Ostinal.vst3"
WINDOWS_HOST="$WINDOWS_BUILD/ostinal-scripted-host.exe"
WINDOWS_BUNDLE="$WINDOWS_BUILD/Ostinal.vst3"
MODULE="$WINDOWS_BUNDLE/Contents/x86_64-win/Ostinal.vst3"

for needed in "$LINUX_HOST" "$LINUX_BUNDLE" "$WINDOWS_HOST" "$MODULE" "$WINDOWS_BUILD/ostinal-windows-file-checks.exe"; do
  if [ ! -e "$needed" ]; then
    echo "run-windows-tests: missing $needed (build the Linux build and run scripts/build-windows.sh first)" >&2
    exit 1
  fi
done

# Everything runs in a virtual display of its own: Wine's programs, and the editors shown.
if [ -z "${OSTINAL_WINDOWS_TESTS_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env OSTINAL_WINDOWS_TESTS_DISPLAY=1 bash "$0" "$@"
fi

rm -rf "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows"

# A Wine prefix of the build's own; the loader's errors are kept (they say why a DLL does not
# load), everything else Wine says is not. No Mono or Gecko installer is offered.
export WINEPREFIX="$WINDOWS_BUILD/wine-prefix"
export WINEDEBUG="-all,err+module"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# Wine's Windows path for a path of this machine (Wine maps Z: to /).
windows_path()
{
  printf 'Z:%s' "${1//\//\\}"
}

linux_host()
{
  env -u DISPLAY "$LINUX_HOST" "$LINUX_BUNDLE" "$@"
}

linux_host_on_display()
{
  "$LINUX_HOST" "$LINUX_BUNDLE" "$@"
}

# Output without the carriage returns of the Windows C library's text mode.
windows_host()
{
  local arguments=()
  for a in "$@"; do
    if [[ "$a" == /* ]]; then arguments+=("$(windows_path "$a")"); else arguments+=("$a"); fi
  done
  wine "$WINDOWS_HOST" "$(windows_path "$WINDOWS_BUNDLE")" "${arguments[@]}" | tr -d '\r'
}

# The first start makes the prefix (about 15 s). The Wine server of this prefix is ended
# when the tests end.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run-windows-tests: making the Wine prefix"
fi
trap 'wineserver -k 2> /dev/null || true' EXIT
wineboot --init > "$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log" >&2; echo "run-windows-tests: wineboot failed" >&2; exit 1; }

passed=0
failed=0

# Runs a check, named $1, as the rest of the arguments; its output is shown when it fails.
check()
{
  local name="$1"
  shift
  if "$@" > "$WORK/$name.log" 2>&1; then
    echo "ok    $name"
    passed=$((passed + 1))
  else
    echo "FAIL  $name"
    sed 's/^/      /' "$WORK/$name.log" | head -n 40
    failed=$((failed + 1))
  fi
}

# Windows' own DLLs, as the framework and the static runtime use them.
SYSTEM_DLLS="advapi32 comctl32 comdlg32 crypt32 d2d1 dwrite dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
opengl32 rpcrt4 setupapi shell32 shlwapi user32 uuid version winhttp wininet winmm ws2_32 wsock32"

imports_only_system_dlls()
{
  local imports
  imports="$(x86_64-w64-mingw32-objdump -p "$MODULE" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
  echo "imports: $(echo $imports)"
  [ -n "$imports" ] || { echo "no imports found"; return 1; }
  local status=0
  for dll in $imports; do
    if ! grep -qw "${dll%.dll}" <<< "$SYSTEM_DLLS"; then
      echo "not a Windows system DLL: $dll"
      status=1
    fi
  done
  return $status
}

# Both outputs are kept in the work folder; a difference shows its first lines.
same_output()
{
  local what="$1"
  if ! cmp -s "$WORK/linux/$what" "$WORK/windows/$what"; then
    diff "$WORK/linux/$what" "$WORK/windows/$what" | head -n 20
    return 1
  fi
}

describes_itself_as_on_linux()
{
  linux_host describe > "$WORK/linux/describe.txt" || { echo "the Linux host failed"; return 1; }
  windows_host describe > "$WORK/windows/describe.txt" || { echo "the Windows host failed under Wine:"; cat "$WORK/windows/describe.txt"; return 1; }
  head -n 8 "$WORK/windows/describe.txt"
  same_output describe.txt
}

# A pattern's state as the Linux build saves it, restored and saved again by the Windows build.
state_bytes_as_on_linux()
{
  local name="$1" pattern="$2"
  linux_host resave "$pattern" "$WORK/linux/$name.state" || { echo "the Linux host failed"; return 1; }
  windows_host resave "$WORK/linux/$name.state" "$WORK/windows/$name.state" || { echo "the Windows host failed under Wine"; return 1; }
  same_output "$name.state"
}

# The same script played on both from the Linux build's state (none for the default pattern).
midi_as_on_linux()
{
  local name="$1" state=()
  [ "$name" = default ] || state=("$WORK/linux/$name.state")
  linux_host play "$SCRIPT" "${state[@]}" > "$WORK/linux/$name.midi" || { echo "the Linux host failed"; return 1; }
  windows_host play "$SCRIPT" "${state[@]}" > "$WORK/windows/$name.midi" || { echo "the Windows host failed under Wine"; return 1; }
  [ -s "$WORK/linux/$name.midi" ] || { echo "the Linux build played no MIDI"; return 1; }
  # A pattern that plays as the default does was not restored.
  if [ "$name" != default ] && cmp -s "$WORK/linux/$name.midi" "$WORK/linux/default.midi"; then
    echo "the pattern plays as the default pattern does: its state was not restored"
    return 1
  fi
  echo "$(wc -l < "$WORK/linux/$name.midi") events"
  same_output "$name.midi"
}

file_checks()
{
  (cd "$WORK" && wine "$WINDOWS_BUILD/ostinal-windows-file-checks.exe" | tr -d '\r')
}

# Shows the editor with the host command given ("linux_host" or "windows_host") and takes a
# screenshot of it into $WORK/<side>/editor.png once the host says it is up.
shoot_editor()
{
  local side="$1" host="$2" ready="$WORK/$1/editor.ready"
  "$host" editor "$ready" > "$WORK/$side/editor.log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 600); do
    [ -s "$ready" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if [ ! -s "$ready" ]; then
    echo "the $side editor did not come up:"
    wait "$pid" || true
    cat "$WORK/$side/editor.log"
    return 1
  fi
  import -window root -crop "$(cat "$ready")+0+0" +repage "$WORK/$side/editor.png"
  rm -f "$ready"
  wait "$pid"
}

# The Windows editor under Wine looks like the Linux one: the same size, and at least 90 % of
# its pixels within 10 % of the colour (text is drawn by other font engines on the two).
editor_as_on_linux()
{
  shoot_editor linux linux_host_on_display || return 1
  shoot_editor windows windows_host || return 1
  local linux_size windows_size
  linux_size="$(identify -format '%wx%h' "$WORK/linux/editor.png")"
  windows_size="$(identify -format '%wx%h' "$WORK/windows/editor.png")"
  echo "editor: $linux_size on Linux, $windows_size under Wine"
  [ "$linux_size" = "$windows_size" ] || return 1
  local differing total
  differing="$(compare -metric AE -fuzz 10% "$WORK/linux/editor.png" "$WORK/windows/editor.png" null: 2>&1 || true)"
  total=$(( ${linux_size%x*} * ${linux_size#*x} ))
  echo "pixels differing by more than 10 %: $differing of $total"
  [[ "$differing" =~ ^[0-9]+$ ]] && [ $(( differing * 10 )) -le "$total" ]
}

# A module Windows cannot load (here cut short) fails with the system loader's own message.
broken_module_fails_with_the_loaders_message()
{
  local broken="$WORK/broken/Ostinal.vst3" output
  mkdir -p "$WORK/broken"
  cp -r "$WINDOWS_BUNDLE" "$broken"
  truncate -s 100000 "$broken/Contents/x86_64-win/Ostinal.vst3"
  if output="$(wine "$WINDOWS_HOST" "$(windows_path "$broken")" describe 2>&1)"; then
    echo "the host loaded a broken module"
    return 1
  fi
  echo "$output"
  grep -q "the system loader refused" <<< "$output"
}

# The standalone app starts under Wine and shows its window (no sound card here: it runs
# without an audio device), then is ended.
standalone_app_opens_its_window()
{
  wine "$WINDOWS_BUILD/Ostinal.exe" > "$WORK/windows/standalone.log" 2>&1 &
  local pid=$! window=""
  for _ in $(seq 1 120); do
    window="$(xdotool search --onlyvisible --name '^Ostinal$' 2> /dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.5
  done
  if [ -z "$window" ]; then
    echo "no window named Ostinal appeared:"
    cat "$WORK/windows/standalone.log"
    kill "$pid" 2> /dev/null || true
    return 1
  fi
  xwininfo -id "$window" | grep -E 'Width|Height'
  import -window "$window" "$WORK/windows/standalone.png"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

check windows.ModuleImportsOnlySystemDlls imports_only_system_dlls
sed -n 1p "$WORK/windows.ModuleImportsOnlySystemDlls.log"
check windows.FileRulesAndPresetFolder file_checks
check windows.ABrokenModuleFailsWithTheLoadersMessage broken_module_fails_with_the_loaders_message
check windows.DescribesItselfAsOnLinux describes_itself_as_on_linux
check windows.PlaysTheDefaultPatternAsOnLinux midi_as_on_linux default

for pattern in "$ROOT"/presets/factory/*.ostnl "$ROOT"/tests/windows/*.ostnl; do
  name="$(basename "$pattern" .ostnl)"
  check "windows.StateOf.$name" state_bytes_as_on_linux "$name" "$pattern"
  check "windows.Plays.$name" midi_as_on_linux "$name"
done

check windows.EditorLooksAsOnLinux editor_as_on_linux
check windows.StandaloneAppOpensItsWindow standalone_app_opens_its_window

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
