#!/usr/bin/env bash
# Cross-builds Ostinal for 64-bit Windows with Debian's MinGW-w64 compiler: the VST3 bundle
# build-windows/Ostinal.vst3, the standalone app build-windows/Ostinal.exe, the zip
# out/Ostinal-windows-x64.zip, and what scripts/run-windows-tests.sh runs under Wine: the
# scripted host build-windows/ostinal-scripted-host.exe and the file checks
# build-windows/ostinal-windows-file-checks.exe.
#
# Debian's framework package leaves out its bundled libpng and libjpeg and Debian has no
# MinGW build of either, so their Debian source packages are fetched with apt-get source
# (through an apt configuration of this folder's own: the machine's sources stay as they are)
# and cross-built as static libraries once; later runs reuse them.
#
# Everything is written under build-windows/ and out/: a failure here leaves the Linux build
# as it was. Jobs: OSTINAL_JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD="$ROOT/build-windows"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS="${OSTINAL_JOBS:-2}"

fail()
{
  echo "build-windows: $*" >&2
  exit 1
}

bash scripts/install-deps.sh

mkdir -p "$BUILD"

# ---------------------------------------------------------------------------------------------
# The image libraries: libpng and libjpeg-turbo, static, installed under deps/.
DEPS="$BUILD/deps"
SOURCES="$DEPS/sources"
APT_DIR="$DEPS/apt"

# An apt configuration of our own: the machine's entries for Debian's archive as source
# entries (other archives may publish no sources), with lists and caches in this folder. apt checks the downloaded files against the signed index as it
# does for binary packages; nothing here turns that off.
apt_private()
{
  apt-get -q \
    -o Dir::Etc::sourcelist="$APT_DIR/sources.list" \
    -o Dir::Etc::sourceparts="$APT_DIR/sources.list.d" \
    -o Dir::State::Lists="$APT_DIR/lists" \
    -o Dir::Cache="$APT_DIR/cache" \
    "$@"
}

configure_private_apt()
{
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  : > "$APT_DIR/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n '/debian/s/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$APT_DIR/sources.list"
  fi
  rm -f "$APT_DIR/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Stanzas are separated by blank lines; those whose URIs lead to Debian's archive are kept.
    awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/' "$f" | sed 's/^Types:.*$/Types: deb-src/' \
      > "$APT_DIR/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n '/debian/s/^deb \(.*\)$/deb-src \1/p' "$f" > "$APT_DIR/sources.list.d/$(basename "$f")"
  done
  grep -rqs '^Types: deb-src\|^deb-src ' "$APT_DIR/sources.list" "$APT_DIR/sources.list.d" \
    || fail "no entry for Debian's archive in the machine's apt sources to fetch source packages from"
  apt_private update -qq || fail "apt-get update of the source entries failed (see above)"
}

# Fetches and unpacks a source package into $SOURCES/<package>; prints the unpacked folder.
fetch_source()
{
  local package="$1"
  local into="$SOURCES/$package"
  rm -rf "$into"
  mkdir -p "$into"
  # apt downloads as its unprivileged user when that user may write the folder.
  if [ "$(id -u)" -eq 0 ] && id _apt > /dev/null 2>&1; then
    chown _apt "$into"
  fi
  # The newest version first; where the archive lists an update whose files it does not serve
  # (seen here with the security suite), the release's own version.
  if ! (cd "$into" && apt_private source --only-source "$package" >&2); then
    local release
    release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    echo "build-windows: the newest $package could not be fetched; trying the one of $release" >&2
    rm -rf "${into:?}/"*
    [ -n "$release" ] && (cd "$into" && apt_private source --only-source "$package/$release" >&2) \
      || fail "could not fetch the source package $package with apt-get source"
  fi
  local unpacked
  unpacked="$(find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -n "$unpacked" ] || fail "apt-get source $package unpacked nothing"
  echo "$unpacked"
}

cross_build_library()
{
  local name="$1" source="$2"
  shift 2
  cmake -S "$source" -B "$DEPS/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS/prefix" \
    "$@" > "$DEPS/build-$name.log" 2>&1 \
    || fail "configuring $name for Windows failed: see $DEPS/build-$name.log"
  nice ninja -C "$DEPS/build/$name" -j"$JOBS" install >> "$DEPS/build-$name.log" 2>&1 \
    || fail "cross-building $name failed: see $DEPS/build-$name.log"
}

build_image_libraries()
{
  configure_private_apt
  local png jpeg
  png="$(fetch_source libpng1.6)"
  jpeg="$(fetch_source libjpeg-turbo)"
  rm -rf "$DEPS/build" "$DEPS/prefix"

  cross_build_library libpng "$png" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF
  cross_build_library libjpeg-turbo "$jpeg" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF

  # The framework's JPEG loader includes the library's internal header too.
  cp "$jpeg/jpegint.h" "$DEPS/prefix/include/"
  # It also includes jpeglib.h inside a namespace of its own, after the Windows headers have
  # defined `boolean` outside it: the library's guard would leave that namespace without one.
  sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1 \/* boolean is needed inside the framework'"'"'s namespace *\//' \
    "$DEPS/prefix/include/jconfig.h"
  grep -q 'typedef unsigned char boolean' "$DEPS/prefix/include/jconfig.h" \
    || fail "jconfig.h of libjpeg-turbo has no boolean typedef to make unconditional"

  # The Debian versions built, as their .dsc files name them.
  (cd "$SOURCES" && ls -1 ./*/*.dsc | xargs -n 1 basename | tr '\n' ' ') > "$DEPS/prefix/built-from"
}

if [ -f "$DEPS/prefix/built-from" ] && [ -f "$DEPS/prefix/lib/libpng16.a" ] && [ -f "$DEPS/prefix/lib/libjpeg.a" ]; then
  echo "build-windows: image libraries cached ($(cat "$DEPS/prefix/built-from"))"
else
  echo "build-windows: fetching and cross-building libpng and libjpeg-turbo"
  build_image_libraries
fi

# ---------------------------------------------------------------------------------------------
# The plug-in, the standalone app and the scripted host: the framework compiles once for them.
CMAKE_BUILD="$BUILD/cmake"
JUCE_PACKAGE="$(dirname "$(find /usr/lib -path '*/cmake/JUCE-*/JUCEConfig.cmake' | head -n 1)")"
[ -d "$JUCE_PACKAGE" ] || fail "the framework's CMake package is not installed (juce-modules-source)"

cmake -S . -B "$CMAKE_BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release \
  -DJUCE_DIR="$JUCE_PACKAGE" \
  -DOSTINAL_WINDOWS_DEPS="$DEPS/prefix" > "$BUILD/configure.log" 2>&1 \
  || { tail -n 30 "$BUILD/configure.log" >&2; fail "configuring the Windows build failed: see $BUILD/configure.log"; }

nice ninja -C "$CMAKE_BUILD" -j"$JOBS" Ostinal_VST3 Ostinal_Standalone ostinal-scripted-host ostinal-windows-file-checks \
  || fail "the Windows cross-build failed (see above)"

# ---------------------------------------------------------------------------------------------
# The products beside the build, and the zip for users.
ARTEFACTS="$CMAKE_BUILD/Ostinal_artefacts/Release"
MODULE="$ARTEFACTS/VST3/Ostinal.vst3/Contents/x86_64-win/Ostinal.vst3"
[ -f "$MODULE" ] || fail "the build made no VST3 module at $MODULE"
[ -f "$ARTEFACTS/Standalone/Ostinal.exe" ] || fail "the build made no standalone app"

rm -rf "$BUILD/Ostinal.vst3"
cp -r "$ARTEFACTS/VST3/Ostinal.vst3" "$BUILD/Ostinal.vst3"
cp "$ARTEFACTS/Standalone/Ostinal.exe" "$BUILD/Ostinal.exe"
cp "$CMAKE_BUILD/tools/scriptedHost/ostinal-scripted-host.exe" "$BUILD/ostinal-scripted-host.exe"
cp "$CMAKE_BUILD/tests/windows/ostinal-windows-file-checks.exe" "$BUILD/ostinal-windows-file-checks.exe"

PACKAGE="$BUILD/package/Ostinal-windows-x64"
rm -rf "$BUILD/package"
mkdir -p "$PACKAGE" "$ROOT/out"
cp -r "$BUILD/Ostinal.vst3" "$BUILD/Ostinal.exe" "$PACKAGE/"
cat > "$PACKAGE/README.txt" <<'README'
Ostinal for Windows (64-bit)

Ostinal.vst3  The VST3 plug-in (a MIDI effect). Copy the whole Ostinal.vst3 folder into
              C:\Program Files\Common Files\VST3
              and let your host scan its plug-ins again.
Ostinal.exe   The standalone app: plays its patterns to a MIDI output of your choice.

Presets and the editor's settings are kept in %APPDATA%\Kelderwickor\Ostinal.
Nothing else needs installing: the program carries its own runtime.
README
# Windows line ends for the README that Notepad opens.
sed -i 's/$/\r/' "$PACKAGE/README.txt"
rm -f "$ROOT/out/Ostinal-windows-x64.zip"
(cd "$BUILD/package" && zip -qr "$ROOT/out/Ostinal-windows-x64.zip" Ostinal-windows-x64)
echo "build-windows: $BUILD/Ostinal.vst3, $BUILD/Ostinal.exe and out/Ostinal-windows-x64.zip"
