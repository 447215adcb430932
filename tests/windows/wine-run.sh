#!/usr/bin/env bash
# wine-run.sh PROGRAM [ARGS...]: runs one Windows program under Wine and
# exits with its status. The build's test emulator (cmake/mingw-common.cmake)
# and the Windows test scripts run every Windows program through here.
#
# Needs WINEPREFIX naming a prefix that wineboot has set up
# (scripts/test-windows.sh makes a fresh one): a prefix created on the fly
# by parallel tests would race. TOVRIN_WINE_TIMEOUT bounds the run (seconds).
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "${WINEPREFIX}/system.reg" ]; then
  echo "wine-run.sh: WINEPREFIX must name a booted Wine prefix (see scripts/test-windows.sh)" >&2
  exit 2
fi
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
exec timeout --kill-after=10 "${TOVRIN_WINE_TIMEOUT:-300}" wine "$@"
