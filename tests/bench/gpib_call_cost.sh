#!/usr/bin/env bash
# Instructions the driver spends on a GPIB query, a command and a cooling
# read-out above the bare bus calls they need, counted by callgrind (the
# same figures whatever else the machine does). Run by hand:
#   bash tests/bench/gpib_call_cost.sh build/bin/tovrin_gpib_call_cost_bench
set -euo pipefail
bench=$1
instructions() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect="*$1()" "$bench" "$1" >/dev/null 2>&1
  sed -n 's/^summary: //p' "$out"
  rm -f "$out"
}
for pair in query:20000 command:20000 readout:200; do
  what=${pair%%:*} calls=${pair##*:}
  bare=$(instructions "bare_$what")
  driver=$(instructions "driver_$what")
  awk -v w="$what" -v b="$bare" -v d="$driver" -v n="$calls" 'BEGIN {
    printf "%-8s bare %8.1f  driver %8.1f  above the floor %7.1f instructions per call\n",
           w, b / n, d / n, (d - b) / n }'
done
