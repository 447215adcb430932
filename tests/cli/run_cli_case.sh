#!/usr/bin/env bash
# One case of the command-line tool against the simulated meter: runs it in
# a fresh folder and checks what a user would look at: the output, the exit
# status, and (with --sim-log) the messages the meter received.
set -euo pipefail
tool=$1
dir=$2
case_name=$3
case_argument=${4:-}  # the case's own: a version
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir"
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*"; for f in out.txt err.txt; do [ -f $f ] && { echo "--- $f ---"; cat $f; }; done; exit 1; }
# run EXPECTED_EXIT ARGS...: the tool with stdout in out.txt, stderr in err.txt
run() {
  local expected=$1; shift
  set +e; "$tool" "$@" >out.txt 2>err.txt; local code=$?; set -e
  [ "$code" -eq "$expected" ] || fail "exit status $code, not $expected, of: $*"
}
# received TEXT: the simulated meter received this message (a line of --sim-log)
received() { grep -qxF "  $1" err.txt || fail "the meter did not receive: $1"; }
seconds() { date +%s.%N; }
# interrupt AFTER SIGNAL EXPECTED_EXIT ARGS...: the tool in the background,
# the signal after AFTER seconds; ended_in holds how long it took to end
# after the signal. Job control gives the tool the signals' default
# dispositions (a job of a shell without it ignores SIGINT).
interrupt() {
  local after=$1 signal=$2 expected=$3; shift 3
  set -m
  "$tool" "$@" >out.txt 2>err.txt &
  local pid=$!
  set +m
  sleep "$after"
  local start; start=$(seconds)
  kill -"$signal" "$pid"
  set +e; wait "$pid"; local code=$?; set -e
  ended_in=$(python3 -c "print($(seconds) - $start)")
  [ "$code" -eq "$expected" ] || fail "exit status $code, not $expected, after SIG$signal of: $*"
}
# within SECONDS WHAT: the interrupted tool ended within a generous bound
within() { python3 -c "import sys; sys.exit(0 if $ended_in < $1 else 1)" || fail "$2 took $ended_in s"; }
# csv_rows FILE: the data rows of a CSV (no # lines, no header)
csv_rows() { grep -v '^#' "$1" | tail -n +2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for cases in "$here"/cases/*.sh; do source "$cases"; done
declare -F "case_$case_name" >/dev/null || { echo "unknown case $case_name"; exit 2; }
"case_$case_name"
echo "ok: $case_name"
