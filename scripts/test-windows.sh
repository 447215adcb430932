#!/usr/bin/env bash
# Cross-builds tovrin.dll for x64 and x86 with mingw-w64 and runs the Windows
# tests under Wine: the unit tests, the NI-488.2 loader against fake
# libraries, the serial backend on a pty seen as a COM port, the x86
# calling convention, the DLL's exports and imports, and the DLL against the
# simulated meter (tovrin_simgpib.dll; the native tovrin-sim on a COM port).
# Installs what a Debian machine lacks. Every test runs in one fresh Wine prefix, removed at the end.
#
#   bash scripts/test-windows.sh            # both architectures
#   bash scripts/test-windows.sh x86_64     # or only one: x86_64, i686
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then architectures=("$@"); else architectures=(x86_64 i686); fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
  local packages=(cmake make python3 googletest libcli11-dev g++-mingw-w64-x86-64-posix
                  g++-mingw-w64-i686-posix wine wine64 wine32:i386)
  local missing=()
  for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

build_dir_of() {
  case $1 in
    x86_64) echo build-win64 ;;
    i686) echo build-win32 ;;
    *) echo "unknown architecture '$1' (x86_64 or i686)" >&2; exit 2 ;;
  esac
}

install_missing
jobs=$(nproc)

# The serial test under Wine talks to the build machine's own simulated
# meter, tovrin-sim, on a pty.
echo "== native tovrin-sim in build =="
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DTOVRIN_WERROR=ON >/dev/null
fi
cmake --build build --target tovrin-sim -j "$jobs" >/dev/null
native_sim="$PWD/build/bin/tovrin-sim"

for arch in "${architectures[@]}"; do
  dir=$(build_dir_of "$arch")
  echo "== cross build for $arch in $dir =="
  # With the simulated meter (tovrin_simgpib.dll, tovrin-sim.exe) and tovrin.exe.
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_WERROR=ON -DTOVRIN_BUILD_TOOLS=ON \
    -DTOVRIN_NATIVE_SIM="$native_sim" >/dev/null
  cmake --build "$dir" -j "$jobs"
done

# A prefix of our own: nothing from the user's ~/.wine, and no NI-488.2
# library in its system folder.
WINEPREFIX=$(mktemp -d -t tovrin-wine.XXXXXX)
export WINEPREFIX
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
cleanup() {
  timeout 30 wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "== Wine prefix $WINEPREFIX =="
timeout 300 wineboot -i
# The registry is written when the server ends; wine-run.sh waits for it.
timeout 120 wineserver -w

for arch in "${architectures[@]}"; do
  dir=$(build_dir_of "$arch")
  echo "== tests for $arch under Wine =="
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
done
