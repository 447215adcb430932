#!/usr/bin/env bash
# wine-run.sh PROGRAM [ARGS...]: runs one Windows program under Wine and
# exits with its status. The build's test emulator (cmake/mingw-common.cmake)
# and the Windows test scripts run every Windows program through here.
#
# Needs WINEPREFIX naming a prefix that wineboot has set up
# (scripts/test-windows.sh makes a fresh one): a prefix created on the fly
# by parallel tests would race. TOVRIN_WINE_TIMEOUT bounds the run (seconds).
set -euo pipefail
# CMake puts the emulator in front of every test command, native helpers such
# as the Python interpreter too; Wine would run those but always report 0.
# A program that is no Windows executable (no "MZ" header) runs as it is.
program=$(command -v "$1" || echo "$1")
if [ "$(head -c 2 "$program" 2>/dev/null)" != "MZ" ]; then
  exec "$@"
fi
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "${WINEPREFIX}/system.reg" ]; then
  echo "wine-run.sh: WINEPREFIX must name a booted Wine prefix (see scripts/test-windows.sh)" >&2
  exit 2
fi
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
exec timeout --kill-after=10 "${TOVRIN_WINE_TIMEOUT:-300}" wine "$@"
