#!/bin/sh
# run_under_wine.sh PROGRAM [ARGS...]: runs a Windows program of the build
# (the type-library generator) under Wine and exits with its status.
#
# Uses $WINEPREFIX when it is set; otherwise a temporary prefix of its own,
# removed afterwards with the wineserver that served it. TOVRIN_WINE_TIMEOUT
# bounds the run in seconds (a first run also boots the prefix).
set -eu
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-wine.XXXXXX")
    export WINEPREFIX="$own_prefix"
fi
cleanup() {
    if [ -n "$own_prefix" ]; then
        timeout 30 wineserver -k 2>/dev/null || true
        rm -rf "$own_prefix"
    fi
}
trap cleanup EXIT

status=0
timeout --kill-after=10 "${TOVRIN_WINE_TIMEOUT:-300}" wine "$@" || status=$?
exit "$status"
