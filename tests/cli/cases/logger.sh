# Cases of run_cli_case.sh, one function case_NAME each (sourced; the helpers and
# $tool, $dir and $case_argument are run_cli_case.sh's).
# measure as a logger: the times at real speed, the files, Ctrl-C and SIGTERM.

case_logger_timing() {
  # At the simulated meter's real speed for a few seconds: the readings
  # on the interval's grid from the start, their times from the tool's
  # clock. Bounds generous: nothing here measures speed.
  before=$(python3 -c "import time; print(time.time())")
  run 0 --sim measure --interval 0.5 --duration 3 --json
  after=$(python3 -c "import time; print(time.time())")
  python3 - "$before" "$after" <<'PY' || fail "the times of the log"
import datetime, json, sys
before, after = float(sys.argv[1]), float(sys.argv[2])
lines = [json.loads(line) for line in open("out.txt")]
readings, summary = lines[:-1], lines[-1]
# 0, 0.5, ... 2.5: none starts at the duration's end.
assert len(readings) == 6 and summary["count"] == 6, lines
for k, line in enumerate(readings):
  # Each on its start of the grid, plus the reading's own time; no drift.
  late = line["elapsed_s"] - 0.5 * k
  assert 0 <= late < 0.4, (k, line)
  stamp = datetime.datetime.fromisoformat(line["time"])
  assert stamp.utcoffset() is not None, line
  assert before - 1 <= stamp.timestamp() <= after + 1, (line, before, after)
# The time stamps and the seconds since the start agree.
first = datetime.datetime.fromisoformat(readings[0]["time"]).timestamp()
for line in readings:
  stamp = datetime.datetime.fromisoformat(line["time"]).timestamp()
  assert abs((stamp - first) - (line["elapsed_s"] - readings[0]["elapsed_s"])) < 0.2, line
PY
  # compare paced the same way: its ten parts by default, unless the
  # duration says how long.
  run 0 --sim compare --interval 0.25 --duration 3 --json
  python3 - <<'PY' || fail "compare for a duration"
import json
lines = [json.loads(line) for line in open("out.txt")]
assert [line["part"] for line in lines[:-1]] == list(range(1, 13)), lines
assert lines[-1]["summary"] and lines[-1]["counters"]["total"] == 12, lines[-1]
PY
  # Readings slower than the interval: one at once after each, never a
  # burst to make up the starts missed, which the summary counts.
  run 0 --sim measure --interval 0.2 --count 3 --averaging 30 --json
  python3 - <<'PY' || fail "late readings"
import json
lines = [json.loads(line) for line in open("out.txt")]
times = [line["elapsed_s"] for line in lines[:-1]]
assert len(times) == 3, lines
gaps = [b - a for a, b in zip(times, times[1:])]
assert all(gap > 0.3 for gap in gaps), gaps
assert lines[-1]["skipped"] >= 2, lines[-1]
PY
  grep -qF "a reading took longer than --interval 0.2 s" err.txt || fail "said once on stderr"
  [ "$(grep -c "took longer" err.txt)" -eq 1 ] || fail "said more than once"
}

case_logger_files() {
  # -o: the readings into the file as they come, the summary on stdout.
  run 0 --sim measure --resistance 0.0015 -n 3 --csv -o log.csv
  [ "$(csv_rows log.csv | wc -l)" -eq 3 ] || fail "three rows in the file"
  grep -qx "reading,time,elapsed_s,value,unit" log.csv || fail "the file's header"
  grep -qE "^3 readings over" out.txt || fail "the summary on stdout"
  grep -qx "wrote log.csv" out.txt || fail "the file named"
  grep -q "^1,20" out.txt && fail "rows on stdout besides the file"
  # -o - is the standard output, as without -o.
  run 0 --sim measure -n 2 --csv -o -
  [ "$(csv_rows out.txt | wc -l)" -eq 2 ] || fail "-o -"
  [ ! -e ./- ] || fail "a file named -"
  # --svg: the trend drawn as the cooling curve is.
  run 0 --sim measure --resistance 0.0015 -n 4 --svg trend.svg
  [ "$(grep -c "<circle" trend.svg)" -ge 4 ] || fail "a point per reading"
  grep -q "<polyline" trend.svg || fail "the readings joined"
  grep -q "resistance in mΩ" trend.svg || fail "the axis in engineering units"
  grep -q "mean: 1.5000 mΩ" trend.svg || fail "the summary in the legend"
  grep -qx "wrote trend.svg" out.txt || fail "the plot named"
  run 0 --sim measure -n 2 -o log.json --json --svg -
  head -c 5 out.txt | grep -q "<svg" || fail "--svg - on stdout"
  # A run killed outright keeps every reading it wrote.
  set -m
  "$tool" --sim measure --continuous --interval 0.1 --csv -o killed.csv >out.txt 2>err.txt &
  pid=$!
  set +m
  sleep 1.5
  kill -KILL "$pid"
  wait "$pid" || true
  rows=$(csv_rows killed.csv | wc -l)
  [ "$rows" -ge 5 ] || fail "a killed run kept $rows rows"
  csv_rows killed.csv | awk -F, 'NF != 5 { exit 1 }' || fail "a row cut short"
  # cool: - for its files too, its steps then on stderr.
  run 0 --sim cool --duration 30 --time-scale 120 --csv - --svg c.svg
  grep -qx "time_s,value,unit" out.txt || fail "cool --csv -"
  grep -q "memory cleared" out.txt && fail "cool's steps on stdout beside the CSV"
  grep -q "memory cleared" err.txt || fail "cool's steps on stderr"
  [ ! -e ./- ] || fail "cool wrote a file named -"
  run 2 --sim cool --csv - --svg -
}

case_logger_interrupt() {
  # SIGINT to the real tool during a reading: the reading stopped
  # (:ABORT), what was read written, the meter back in local and closed,
  # exit status 130. A second one ends it at once.
  interrupt 1.5 INT 130 --sim --sim-log --trace measure --continuous --interval 0.2 --averaging 50
  within 5 "the stop"
  [ "$(grep -c ' s  1.2346 mΩ$' out.txt)" -ge 1 ] || fail "the readings before the stop"
  grep -qE "^[0-9]+ readings? over [0-9.]+ s \(stopped by an interruption\):$" out.txt ||
    fail "the summary"
  grep -qF "tovrin: interrupted: stopping (Ctrl-C again ends at once)" err.txt || fail "said at once"
  sed -n '/^tovrin: the simulated meter received:$/,$p' err.txt | tail -n 2 >last.txt
  printf '  %s\n' ':INIT\n' ':ABORT\n' >expected.txt
  cmp -s last.txt expected.txt || { cat last.txt; fail "the reading stopped, nothing after"; }
  grep -qx "tovrin: the simulated meter is left in local" err.txt || fail "left in remote"
  grep -qE 'GPIB 1 ibloc ud [0-9]+' err.txt || fail "no go-to-local"
  grep -qE 'ibonl ud [0-9]+ online 0' err.txt || fail "not closed"
  # Over RS-232: the stop before the next poll.
  interrupt 1.5 INT 130 --serial 1 --sim --sim-log measure --continuous --interval 0.2 --averaging 50
  within 5 "the serial stop"
  received ":ABORT\n"
  # SIGTERM as well, with its own status.
  interrupt 1.0 TERM 143 --sim --sim-log measure --continuous --interval 0.2
  grep -qx "tovrin: the simulated meter is left in local" err.txt || fail "SIGTERM: left in remote"
  # A second interruption ends at once, the first's stop still waiting.
  set -m
  "$tool" --sim --timeout 10 measure --continuous --averaging 200 >out.txt 2>err.txt &
  pid=$!
  set +m
  sleep 1
  start=$(seconds)
  kill -INT "$pid"; sleep 0.3; kill -INT "$pid"
  set +e; wait "$pid"; code=$?; set -e
  ended_in=$(python3 -c "print($(seconds) - $start)")
  [ "$code" -eq 130 ] || fail "the second interruption: exit status $code"
  within 3 "the second interruption"
  # compare: the parts so far and the counters.
  interrupt 1.5 INT 130 --sim --sim-log compare --continuous --interval 0.2
  grep -qE "^  part +[0-9]+: 20" out.txt || fail "the parts before the stop"
  grep -qE "^  counters: below [0-9]+, pass [0-9]+, above [0-9]+, total [0-9]+$" out.txt ||
    fail "the counters after it"
  grep -qx "tovrin: the simulated meter is left in local" err.txt || fail "compare: left in remote"
  # cool: the recording stopped with its own command, then read back.
  interrupt 3 INT 130 --sim --sim-log cool --duration 600 --delay 0 --time-scale 1 --csv c.csv --svg c.svg
  within 10 "the recording's stop"
  received ":CCUR:ABOR\n"
  grep -q "interrupted: the recording stopped early" out.txt || fail "said"
  [ "$(grep -c ',OHM$' c.csv)" -ge 3 ] || fail "the records so far written"
  grep -q "(the recording was interrupted)" c.csv || fail "the CSV tells"
  grep -qx "tovrin: the simulated meter is left in local" err.txt || fail "cool: left in remote"
}
