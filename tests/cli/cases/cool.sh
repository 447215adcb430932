# Cases of run_cli_case.sh, one function case_NAME each (sourced; the helpers and
# $tool, $dir and $case_argument are run_cli_case.sh's).
# The cooling curve: its result and files, its options, files it cannot write,
# a rescued file, the progress line; the demo.

cool_curve() {
  extra=()
  [ "$case_name" = cool_serial ] && extra=(--serial 1)
  run 0 --sim "${extra[@]}" cool --duration 60 --delay 3 --time-scale 120 \
    --csv curve.csv --svg curve.svg
  grep -qx "  R0 at switch-off: 1.6049 mΩ" out.txt || fail "hot resistance (1.3 x Rcold)"
  grep -qx "  winding: 100.4 °C" out.txt || fail "winding temperature, copper"
  grep -qx "  rise: 77.4 K" out.txt || fail "temperature rise"
  rows=$(grep -c ',OHM$' curve.csv)
  [ "$rows" -ge 100 ] || fail "a curve of hundreds of points, got $rows"
  grep -qx "time_s,value,unit" curve.csv || fail "CSV header"
  grep -q "^# identity: TOVRIN,SIMULATED METER,0,1.0$" curve.csv || fail "CSV identity"
  grep -q "^# cold resistance: 0.001234567 OHM (measured)$" curve.csv || fail "CSV Rcold"
  grep -q "^# R0 at switch-off: 0.0016049" curve.csv || fail "CSV fit"
  grep -c "<circle" curve.svg | grep -q "^[0-9]\{3,\}$" || fail "SVG points"
  grep -q 'stroke-dasharray' curve.svg || fail "SVG extrapolation, dashed"
  grep -q "R0 at switch-off: 1.6049 mΩ" curve.svg || fail "SVG legend"
  grep -q "resistance in mΩ" curve.svg || fail "SVG axis in engineering units"
}
case_cool_gpib() { cool_curve; }
case_cool_serial() { cool_curve; }

case_cool_options() {
  run 0 --sim cool --duration 30 --time-scale 120 --conductor aluminium --coolant 20 --json
  python3 -c 'import json; r=json.load(open("out.txt"));
assert abs(r["winding_cel"]-97.4)<0.05 and abs(r["rise_k"]-77.4)<0.05, r' ||
    fail "aluminium, coolant 20 CEL"
  grep -q "records read" err.txt || fail "steps on stderr with --json"
  run 2 --sim cool --conductor gold
}

case_cool_unwritable() {
  # Refused before the recording starts: nothing recorded, nothing lost.
  start=$(seconds)
  run 2 --sim cool --duration 600 --time-scale 30 --csv /nonexistent/curve.csv
  grep -qF "cannot write /nonexistent/curve.csv" err.txt || fail "the file named"
  grep -q "memory cleared" out.txt && fail "a recording started"
  python3 -c "import sys; sys.exit(0 if $(seconds) - $start < 10 else 1)" || fail "it waited"
  [ ! -e cooling_curve.svg ] || fail "the other file written"
}

case_cool_rescue() {
  # The CSV's folder goes away during the recording: the curve is rescued
  # into a new file of the temporary folder, never through a link planted
  # there under the file's name (the user's file stays as it was).
  mkdir -p tmp out
  echo "the user's file" > mine.txt
  ln -s "$PWD/mine.txt" tmp/curve.csv
  (sleep 1; rm -rf out) &
  TMPDIR=$PWD/tmp run 0 --sim cool --duration 60 --time-scale 20 --csv out/curve.csv --svg c.svg
  wait
  [ "$(cat mine.txt)" = "the user's file" ] || fail "the planted link was followed"
  rescued=$(ls tmp/tovrin-curve-*.csv 2>/dev/null | head -n 1)
  [ -n "$rescued" ] || fail "no rescued curve in the temporary folder"
  grep -qF "wrote $PWD/$rescued instead" err.txt || fail "the rescue named"
  [ "$(stat -c %a "$rescued")" = 600 ] || fail "the rescued file readable by others"
  grep -q "OHM\|ohm\|R" "$rescued" || fail "the rescued curve's content"
}

case_progress() {
  # Progress only on a terminal: script(1) gives the tool one.
  script -qec "$tool --sim cool --duration 60 --time-scale 30 --csv c.csv --svg c.svg" \
    typescript >/dev/null
  grep -aq "recording \[" typescript || fail "progress on a terminal"
  run 0 --sim cool --duration 60 --time-scale 30 --csv c.csv --svg c.svg
  grep -q "recording \[" err.txt && fail "progress into a file"
  true
}

case_demo() {
  run 0 demo
  grep -q "the counters add up" out.txt || fail "sorting run"
  grep -qE "error 321\b.*\b21\b" out.txt || fail "device error shown with the meter's number"
  grep -q "reading 1: 1.23457 mΩ" out.txt || fail "readings in engineering units"
  grep -q "hot resistance at switch-off" out.txt || fail "cooling fit"
  [ -s demo_cooling_curve.svg ] || fail "cooling plot written"
  grep -q "done" out.txt || fail "demo finished"
}
