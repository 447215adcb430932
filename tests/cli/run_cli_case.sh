#!/usr/bin/env bash
# One case of the command-line tool against the simulated meter: runs it in
# a fresh folder and checks what a user would look at.
set -euo pipefail
tool=$1
dir=$2
case_name=$3
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir"

fail() { echo "FAIL: $*"; echo "--- output ---"; cat out.txt 2>/dev/null || true; exit 1; }

case "$case_name" in
  idn)
    "$tool" --sim idn >out.txt
    grep -qx "TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "identity"
    ;;
  measure)
    "$tool" --sim measure --range 2m --resistance 0.0015 -n 3 --csv >out.txt
    [ "$(grep -c ',OHM$' out.txt)" -eq 3 ] || fail "three CSV readings in OHM"
    grep -q '^1,0.0015,OHM$' out.txt || fail "the simulated value"
    "$tool" --sim measure --range 20k --resistance 12345 >out.txt
    grep -q '^12345 OHM$' out.txt || fail "kilo-ohm range"
    ;;
  compare)
    "$tool" --sim compare --nominal 0.001 --lower -1 --upper 1 --parts 12 --spread 2 >out.txt
    grep -q "the counters add up: 12 sorted, 12 counted" out.txt || fail "counters add up"
    grep -q -- "-> pass" out.txt || fail "some parts pass"
    grep -q -- "-> below lower limit\|-> above upper limit" out.txt || fail "some parts fail"
    ;;
  cool_gpib | cool_serial)
    extra=()
    [ "$case_name" = cool_serial ] && extra=(--serial 1)
    "$tool" --sim "${extra[@]}" cool --duration 60 --time-scale 120 --csv curve.csv --svg curve.svg >out.txt
    rows=$(($(wc -l <curve.csv) - 1))
    [ "$rows" -ge 100 ] || fail "a curve of hundreds of points, got $rows"
    head -1 curve.csv | grep -qx "time_s,value,unit" || fail "CSV header"
    grep -q "<polyline" curve.svg || fail "SVG plot"
    ;;
  serial_measure)
    "$tool" --serial 1 --sim --bcc measure --resistance 0.0025 --range 20m -n 2 >out.txt
    [ "$(grep -c '^0.0025 OHM$' out.txt)" -eq 2 ] || fail "two serial readings"
    ;;
  serial_long_measure)
    # 50 ms of meter time: the wait polls the meter more than once
    "$tool" --serial 1 --sim measure --averaging 2 >out.txt || fail "exit status $?"
    grep -qx '0.00123457 OHM' out.txt || fail "the simulated reading"
    ;;
  demo)
    "$tool" demo >out.txt
    grep -q "the counters add up" out.txt || fail "sorting run"
    grep -qF "error 321: the instrument reported device-dependent error" out.txt ||
      fail "device error shown with the range's text"
    [ -s demo_cooling_curve.svg ] || fail "cooling plot written"
    grep -q "done" out.txt || fail "demo finished"
    ;;
  failure_exit)
    set +e
    "$tool" --sim --timeout 9 query "NO:SUCH:QUERY?" >out.txt 2>&1
    code=$?
    set -e
    [ "$code" -ne 0 ] || fail "non-zero exit"
    grep -qF "failed with error 231 (ERR_READ): reading from the instrument failed (time-out included)" \
      out.txt || fail "status code, its name and its text"
    ;;
  version)
    # The driver's version as the build's project() gives it.
    "$tool" --version >out.txt
    grep -qx "tovrin $4" out.txt || fail "tovrin $4"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
echo "ok: $case_name"
