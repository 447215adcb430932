#!/usr/bin/env bash
# cli_cases.sh TOOL CASE: tovrin.exe under Wine against the simulated meter's
# GPIB front (tovrin_simgpib.dll beside it), for the commands whose Windows
# side differs from the POSIX one: the shell's line source, the scan, the
# environment report (the system's version from its registry), and the
# logger's local time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
case_name=$2
run() { "$here/wine-run.sh" "$tool" "$@" | tr -d '\r'; }
fail() { echo "FAIL: $*"; echo "--- output ---"; printf '%s\n' "$out"; exit 1; }

case "$case_name" in
  shell)
    # Lines from a pipe: no prompt, one meter for the whole session, and
    # exit status 1 after the refused line.
    set +e
    out=$(printf ':SENS:RES:AVER 10\n:SENS:RES:AVER?\nBOGUS\n' | run --sim shell 2>&1)
    code=${PIPESTATUS[0]}
    set -e
    grep -qx "10" <<<"$out" || fail "the setting carried over"
    grep -qF -- '-113,"Undefined header"' <<<"$out" || fail "the meter's error"
    grep -q "tovrin>" <<<"$out" && fail "a prompt on a pipe"
    out=$(printf '*IDN?\n' | run --sim shell; echo "exit ${PIPESTATUS[1]}")
    grep -qx "TOVRIN,SIMULATED METER,0,1.0" <<<"$out" || fail "the identity"
    grep -qx "exit 0" <<<"$out" || fail "exit status 0 without a failing line"
    ;;
  scan)
    out=$(run --sim --gpib 7 scan --addresses 5-8 2>&1)
    grep -qx "GPIB address 7: TOVRIN,SIMULATED METER,0,1.0" <<<"$out" || fail "address 7"
    grep -q "1 of 4 addresses answered" <<<"$out" || fail "the summary"
    ;;
  info)
    out=$(run --sim info 2>&1)
    grep -q "GPIB front: found at .*tovrin_simgpib.dll" <<<"$out" || fail "the simulated meter's front"
    grep -q "ni4882.dll" <<<"$out" || fail "the NI-488.2 library looked for"
    grep -q "COM1" <<<"$out" || fail "the COM ports"
    # Under Wine the system reads as Windows, with the version it plays.
    grep -qE "^  operating system: Windows [0-9]+\.[0-9]+\.[0-9]+" <<<"$out" || fail "the system"
    ;;
  log)
    # Each reading's time from the Windows C runtime's clock and zone.
    out=$(run --sim measure -n 2 --csv 2>&1)
    [ "$(grep -cE '^[12],20[0-9-]{8}T[0-9:.]{12}[+-][0-9]{2}:[0-9]{2},[0-9.]+,0.00123457,OHM$' <<<"$out")" -eq 2 ] ||
      fail "two rows with their times"
    grep -qx "#   mean: 0.00123457 OHM" <<<"$out" || fail "the summary"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
echo "ok: $case_name"
