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

case "$case_name" in
  idn)
    run 0 --sim idn
    grep -qx "TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "identity"
    ;;
  options_anywhere)
    # The connection options after the command as before it, each command's
    # help listing them.
    run 0 idn --sim
    grep -qx "TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "idn --sim"
    run 0 measure --gpib 7 --sim --sim-log --raw
    received ":INIT\\n"
    run 0 measure --help
    grep -q "^Connection options" out.txt || fail "measure --help shows the connection options"
    grep -q -- "--timeout" out.txt || fail "--timeout in measure --help"
    ;;
  usage_errors)
    # 2 for a usage error, the option named with its bound, nothing sent.
    run 2
    grep -qx "tovrin: a command is needed: idn, send, query, shell, measure, correction, compare, display, cool, scan, info, demo, help, completion (tovrin help COMMAND tells what one does)" \
      err.txt || fail "no command"
    run 2 --sim measure --no-such-option
    run 2 --sim measure -n 0
    grep -qx -- "--count: 0 is less than 1" err.txt || fail "count's bound"
    run 2 --sim --baud 115200 --serial 1 idn
    grep -qx -- "--baud: 115200 is outside 1200..19200" err.txt || fail "baud's bound"
    run 2 --sim display --contrast 2
    grep -qx -- "--contrast: 2 is outside 0..1" err.txt || fail "contrast's bound"
    run 2 --sim correction --temperature 1000
    grep -q -- "--temperature: 1000 is outside -70..999.98$" err.txt || fail "temperature"
    run 2 --sim --timeout 1001 idn
    grep -q -- "--timeout: 1001 is outside (0, 1000]" err.txt || fail "timeout's bound"
    run 2 --sim compare --nominal nan
    grep -q -- "--nominal: nan is not a finite number" err.txt || fail "NaN refused"
    run 2 --sim compare --classes 1,2,3
    run 2 --sim send "$(printf 'A%.0s' {1..151})"
    grep -q "151 characters, at most 150" err.txt || fail "the driver's text bound"
    run 2 --sim measure --range 3m
    grep -q -- "{auto,200u,2m,20m,200m,2,20,200,2k,20k}" err.txt || fail "ranges by magnitude"
    run 2 measure --resistance 0.001
    grep -q -- "need --sim" err.txt || fail "--resistance without --sim"
    run 2 --sim measure --interval 1
    grep -qF -- "--interval 1 paces a run: say how long it lasts with --count, --duration or --continuous" \
      err.txt || fail "an interval without an end"
    run 2 --sim measure --continuous -n 3
    run 2 --sim measure -n 2 --svg -
    grep -qF -- "--svg -: the readings go to the standard output already" err.txt || fail "two on stdout"
    run 2 --sim measure -n 2 -o /nonexistent/log.csv
    grep -qF "cannot write /nonexistent/log.csv" err.txt || fail "-o refused before the run"
    run 0 --help
    grep -q "Exit status: 0 success; 1 the meter" out.txt || fail "exit statuses in --help"
    ;;
  suggestions)
    # A mistyped command or option: the one meant, or the list; exit 2 and
    # nothing sent.
    run 2 --sim --sim-log measur
    grep -qx "tovrin: measur is no command of tovrin; did you mean measure?" err.txt ||
      fail "the command meant"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "more than the one line"
    run 2 frobnicate
    grep -qx "tovrin: frobnicate is no command of tovrin; the commands: idn, send, query, shell, measure, correction, compare, display, cool, scan, info, demo, help, completion" \
      err.txt || fail "the list of commands"
    run 2 --sim measure --intervall 5
    grep -qx "tovrin: --intervall is no option of tovrin measure; did you mean --interval?" err.txt ||
      fail "the option meant"
    run 2 --sim measure --intervall=5
    grep -qF "did you mean --interval?" err.txt || fail "--name=value"
    run 2 --sim measure --zzz
    grep -qx "tovrin: --zzz is no option of tovrin measure (tovrin measure --help lists them)" \
      err.txt || fail "no option near"
    run 2 --sim measure idn
    grep -qx "tovrin: one command per call: measure and idn" err.txt || fail "two commands"
    # tovrin help [COMMAND]: the help --help prints.
    run 0 help
    "$tool" --help >help.txt
    cmp -s out.txt help.txt || fail "tovrin help is not tovrin --help"
    run 0 help measure
    "$tool" measure --help >help.txt
    cmp -s out.txt help.txt || fail "tovrin help measure is not tovrin measure --help"
    run 2 help measur
    grep -qx "tovrin: measur is no command of tovrin; did you mean measure?" err.txt ||
      fail "help of a mistyped command"
    ;;
  completion)
    # The bash completion made from the command table: commands, options,
    # an option's named choices, file names for a file.
    run 0 completion bash
    cp out.txt tovrin.bash
    bash -n tovrin.bash || fail "not a bash script"
    completed() {
      bash -c 'source ./tovrin.bash; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tovrin
               printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$@"
    }
    [ "$(completed tovrin meas)" = "measure " ] || fail "a command: $(completed tovrin meas)"
    [ "$(completed tovrin help me)" = "measure " ] || fail "help's command"
    [ "$(completed tovrin --sim measure --ra)" = "--range --raw " ] || fail "an option"
    [ "$(completed tovrin measure --con)" = "--continuous " ] || fail "the logger's option"
    [ "$(completed tovrin measure --range 20)" = "20 200 200m 200u 20k 20m " ] || fail "the ranges"
    [ "$(completed tovrin scan --bus s)" = "serial " ] || fail "scan's buses"
    [ "$(completed tovrin measure --averaging "")" = " " ] || fail "a number has no completion"
    [ "$(completed tovrin --gp)" = "--gpib " ] || fail "a connection option before the command"
    [ "$(completed tovrin cool --gp)" = "--gpib " ] || fail "a connection option after it"
    touch curve_one.csv
    [ "$(completed tovrin cool --csv curve_)" = "curve_one.csv " ] || fail "a file name"
    [ "$(completed tovrin measure -o curve_)" = "curve_one.csv " ] || fail "-o's file name"
    ;;
  help_texts)
    # Each command's help as a person writes it: the program named tovrin,
    # each value named, bounds in the option's unit, no parser artefacts.
    commands=$("$tool" --help | sed -n '/^Subcommands:/,$p' | awk '/^  [a-z]/ {print $1}')
    [ -n "$commands" ] || fail "no commands in --help"
    for command in "" $commands; do
      "$tool" $command --help >help.txt || fail "$command --help"
      grep -qE "^Usage: tovrin( $command)? " help.txt || fail "the usage line of '$command'"
      if grep -nE '(INT|FLOAT|TEXT|UINT):|=[^ ]|Excludes:|Needs:|\{(true|false)\}|,!-|[0-9]\.\.[0-9]' \
           help.txt; then
        fail "a parser's artefact in the help of '$command'"
      fi
    done
    "$tool" correction --help >help.txt
    grep -qE -- "--temperature CEL +manual temperature in degrees Celsius \(-70 to 999\.98; default 20\)" \
      help.txt || fail "the temperature's bounds in hundredths"
    "$tool" compare --help >help.txt
    grep -qE -- "^  --percent +limits in percent" help.txt || fail "--percent alone"
    grep -qE -- "^  --absolute +limits in ohms" help.txt || fail "--absolute alone"
    grep -qE -- "^  --aperture N +line periods per conversion \(1 to 9; default 1\)" help.txt ||
      fail "an integer's bounds"
    grep -qE -- "--raw +readings .*\(not with --json or --csv\)" help.txt || fail "exclusions in words"
    ;;
  measure)
    # One reading, as always: the value alone.
    run 0 --sim measure --range 20k --resistance 12345
    [ "$(cat out.txt)" = "12.345 kΩ" ] || fail "kilo-ohm range in engineering units"
    run 0 --sim measure --range 20k --resistance 12345 --raw
    [ "$(cat out.txt)" = "12345 OHM" ] || fail "--raw"
    LC_ALL=C run 0 --sim measure --resistance 0.0015
    grep -qx '1.5000 mOhm' out.txt || fail "ASCII units where the locale takes no UTF-8"
    # A log: each reading with its time, then the summary.
    run 0 --sim measure --range 2m --resistance 0.0015 -n 3
    [ "$(grep -cE '^20[0-9-]{8}T[0-9:.]{12}[+-][0-9]{2}:[0-9]{2} +[0-9]+\.[0-9]{3} s  1\.5000 mΩ$' out.txt)" -eq 3 ] ||
      fail "three readings with their times"
    grep -qE "^3 readings over [0-9.]+ s:$" out.txt || fail "the summary's count"
    grep -qx "  mean: 1.5000 mΩ" out.txt || fail "the mean"
    grep -qx "  standard deviation: 0.00 Ω" out.txt || fail "the spread"
    grep -qx "  min: 1.5000 mΩ (reading 1)" out.txt || fail "the min"
    grep -qx "  max: 1.5000 mΩ (reading 1)" out.txt || fail "the max"
    # CSV: the set-up as # lines, a header, a row per reading, the summary.
    run 0 --sim measure --range 2m --resistance 0.0015 -n 3 --csv
    grep -qx "# tovrin measurement log" out.txt || fail "the CSV's title"
    grep -qx "# identity: TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "the CSV's identity"
    grep -qx "# range: 2m" out.txt || fail "the set-up in the CSV"
    grep -qx "reading,time,elapsed_s,value,unit" out.txt || fail "the CSV header"
    [ "$(grep -cE '^[1-3],20[^,]*,[0-9]+\.[0-9]{3},0.0015,OHM$' out.txt)" -eq 3 ] || fail "CSV rows"
    grep -qx "#   mean: 0.0015 OHM" out.txt || fail "the summary in the CSV"
    # JSON: a line per reading and a last one with the summary.
    run 0 --sim measure --resistance 0.00123457 --resolution high -n 2 --json
    python3 - <<'PY' || fail "--json"
import datetime, json
lines = [json.loads(line) for line in open("out.txt")]
assert len(lines) == 3, lines
for number, line in enumerate(lines[:2], start=1):
    assert line["reading"] == number and line["value"] == 0.00123457 and line["unit"] == "OHM", line
    assert datetime.datetime.fromisoformat(line["time"]).utcoffset() is not None, line
    assert 0 < line["elapsed_s"] < 10, line
assert lines[2]["summary"] and lines[2]["count"] == 2 and lines[2]["mean"] == 0.00123457, lines[2]
assert lines[2]["standard_deviation"] == 0 and not lines[2]["interrupted"], lines[2]
PY
    ;;
  logger_timing)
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
    ;;
  logger_files)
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
    ;;
  logger_interrupt)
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
    ;;
  choices_by_name)
    # A mode by its name sends what its number sends.
    run 0 --sim --sim-log display --mode resistivity --length 2 --cross-section 1.5 --no-reading
    grep -qx "display on, calculation resistivity" out.txt || fail "mode named"
    received ":CALC:MATH RHO1\\n"
    received ":TRACE:DATA AREA,1.5\\n"
    cp err.txt by_name.txt
    run 0 --sim --sim-log display --mode 5 --length 2 --cross-section 1.5 --no-reading
    cmp -s err.txt by_name.txt || fail "--mode 5 and --mode resistivity differ on the wire"
    run 0 --sim --sim-log measure --frequency 16 --range 200m --raw
    received ":SENSE:LFR 16.7\\n"
    received ":SENSE:RES:RANG 100MOHM\\n"
    ;;
  meter_says)
    # After a failure, the meter's own words from its error queue.
    run 1 --sim send BOGUS
    grep -qxF 'tovrin: the meter refused "BOGUS"' err.txt || fail "send refused"
    grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "meter's text"
    run 1 --sim --timeout 0.5 query "FOO?"
    grep -qF 'querying "FOO?" failed: error 231 (ERR_READ): reading from the instrument failed' \
      err.txt || fail "status, name and text"
    grep -qF "no answer within the bus time-out of 1 s" err.txt || fail "the time-out in use"
    grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "query refused"
    run 1 --sim measure --range 2m --resistance 0.005
    # The meter's error 21, as the tool or the driver's message words it.
    grep -qE "error 321\b.*\b21\b" err.txt || fail "over range"
    grep -qF -- "--range auto picks a range" err.txt || fail "over-range hint"
    grep -qF '21,"Overrange"' err.txt || fail "the meter's text through the driver's detail"
    run 1 --serial 1 --device /nonexistent/tty idn
    grep -qF "/nonexistent/tty: No such file or directory" err.txt || fail "the open's cause"
    # A port that did not open: the port layer's reading alone.
    grep -qF "error -101 (COM_ERR_OPEN): serial port: the device could not be opened" err.txt ||
      fail "the port's reading"
    grep -q "SCPI -101" err.txt && fail "the meter's reading where no meter was reached"
    # A query given to send, a command to query: refused, nothing sent.
    run 2 --sim --sim-log send "*IDN?"
    grep -qF 'tovrin query "*IDN?" reads it' err.txt || fail "send's hint"
    [ "$(grep -c '^  ' err.txt)" -eq 0 ] || fail "something sent"
    run 2 --sim query ":INIT"
    grep -qF 'tovrin send ":INIT" sends it' err.txt || fail "query's hint"
    run 0 --sim query ":DISP:TEXT 'a?';*IDN?"
    ;;
  serial_open_hints)
    # An RS-232 open that gets no answer: the settings it tried, and the scan.
    "$(dirname "$tool")/tovrin-sim" --meter 1,2 --link "$dir/com" >sim.txt 2>&1 &
    sim_pid=$!
    trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 200); do [ -L com ] && break; sleep 0.05; done
    [ -L com ] || fail "tovrin-sim did not start"
    run 1 --serial 2 --device "$dir/com" --user 3 --serial-timeout 0.3 idn
    grep -qxF "tovrin:   no answer the driver could take from a meter at group 1, user 3, block check off, 9600 baud on COM2 ($dir/com): the meter's RS-232 settings must match them (--group, --user, --bcc, --baud); tovrin scan --bus serial looks for it" \
      err.txt || fail "the address tried"
    run 1 --serial 2 --device "$dir/com" --bcc --baud 19200 --serial-timeout 0.3 idn
    grep -qF "group 1, user 2, block check on, 19200 baud on COM2" err.txt || fail "the block check tried"
    run 0 --serial 2 --device "$dir/com" idn
    ;;
  gpib_board_not_set_up)
    # linux-gpib found and loaded, no board set up: the cause from its
    # ibdev, and the board's set-up to check, not an install to make.
    mkdir -p lib && ln -sf "$case_argument" lib/libgpib.so.0
    LD_LIBRARY_PATH=$PWD/lib run 1 --gpib 5 idn
    grep -qF "ibdev(board 0, address 5): EDVR: No such file or directory (errno 2)" err.txt ||
      fail "ibdev's cause"
    grep -qF "gpib_config" err.txt || fail "the board's set-up"
    ! grep -qF "installed?" err.txt || fail "no install advice for a library that loaded"
    LD_LIBRARY_PATH=$PWD/lib run 1 scan --addresses 1-2
    grep -qF "ibdev(board 0, address 1)" err.txt || fail "the scan's cause"
    grep -qF "gpib_config" err.txt || fail "the scan's set-up advice"
    # No library anywhere: the install is what is missing.
    if ! ldconfig -p 2>/dev/null | grep -q "libgpib.so.0 "; then
      rm lib/libgpib.so.0
      LD_LIBRARY_PATH=$PWD/lib run 1 --gpib 5 idn
      grep -qF "installed?" err.txt || fail "install advice without a library"
    fi
    ;;
  serial_meter_says)
    run 1 --serial 1 --sim send BOGUS
    grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "serial send"
    run 1 --serial 1 --sim query "FOO?"
    grep -qF "failed: error 301 (ERR_EOT)" err.txt || fail "serial query status"
    grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "serial query"
    ;;
  long_measurement)
    # 10.2 s of averaging: past the old fixed T10s, inside the time-out the
    # settings give by default.
    run 0 --sim measure --averaging 255 --aperture 2 --raw
    grep -qx '0.00123457 OHM' out.txt || fail "the long reading"
    # A --timeout shorter than the reading: at each bus time-out the wait
    # asks the meter whether it still measures, and reads it at its end.
    run 0 --sim --timeout 1 measure --averaging 100 --aperture 2 --raw
    grep -qx '0.00123457 OHM' out.txt || fail "a reading longer than --timeout"
    [ ! -s err.txt ] || fail "no warning: the wait outlasts the time-out"
    ;;
  compare)
    run 0 --sim compare --nominal 0.001 --lower -1 --upper 1 --parts 12 --spread 2
    grep -q "the counters add up: 12 sorted, 12 counted" out.txt || fail "counters add up"
    grep -qE "counters: below [0-9]+, pass [0-9]+, above [0-9]+, total 12$" out.txt ||
      fail "labelled counters"
    grep -q -- "-> pass" out.txt || fail "some parts pass"
    grep -q -- "-> below lower limit\|-> above upper limit" out.txt || fail "some parts fail"
    run 0 --sim compare --parts 3 --classes=-3,-2,-1,-0.5,0.5,1,2,3 --json
    python3 -c 'import json,sys; l=[json.loads(x) for x in open("out.txt")];
assert len(l)==4 and l[-1]["counters"]["total"]==3 and l[-1]["add_up"], l' || fail "--json"
    ;;
  cool_gpib | cool_serial)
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
    ;;
  cool_options)
    run 0 --sim cool --duration 30 --time-scale 120 --conductor aluminium --coolant 20 --json
    python3 -c 'import json; r=json.load(open("out.txt"));
assert abs(r["winding_cel"]-97.4)<0.05 and abs(r["rise_k"]-77.4)<0.05, r' ||
      fail "aluminium, coolant 20 CEL"
    grep -q "records read" err.txt || fail "steps on stderr with --json"
    run 2 --sim cool --conductor gold
    ;;
  cool_unwritable)
    # Refused before the recording starts: nothing recorded, nothing lost.
    start=$(seconds)
    run 2 --sim cool --duration 600 --time-scale 30 --csv /nonexistent/curve.csv
    grep -qF "cannot write /nonexistent/curve.csv" err.txt || fail "the file named"
    grep -q "memory cleared" out.txt && fail "a recording started"
    python3 -c "import sys; sys.exit(0 if $(seconds) - $start < 10 else 1)" || fail "it waited"
    [ ! -e cooling_curve.svg ] || fail "the other file written"
    ;;
  cool_rescue)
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
    ;;
  progress)
    # Progress only on a terminal: script(1) gives the tool one.
    script -qec "$tool --sim cool --duration 60 --time-scale 30 --csv c.csv --svg c.svg" \
      typescript >/dev/null
    grep -aq "recording \[" typescript || fail "progress on a terminal"
    run 0 --sim cool --duration 60 --time-scale 30 --csv c.csv --svg c.svg
    grep -q "recording \[" err.txt && fail "progress into a file"
    true
    ;;
  trace)
    # The driver's trace after the command, over each bus: the identity
    # query as it went out.
    run 0 --sim --trace idn
    grep -qE 'GPIB 1 ibwrt .*"\*IDN\?\\n"$' err.txt || fail "the GPIB trace"
    run 0 --serial 1 --sim --trace idn
    grep -qE 'RS232 1 ComWrt .*\*IDN\?' err.txt || fail "the RS-232 trace"
    ;;
  serial_measure)
    run 0 --serial 1 --sim --bcc measure --resistance 0.0025 --range 20m -n 2 --raw
    [ "$(grep -cE '^20[^ ]+ [0-9]+\.[0-9]{3} 0.0025 OHM$' out.txt)" -eq 2 ] || fail "two serial readings"
    ;;
  serial_long_measure)
    # 50 ms of meter time: the wait polls the meter more than once
    run 0 --serial 1 --sim measure --averaging 2 --raw
    grep -qx '0.00123457 OHM' out.txt || fail "the simulated reading"
    ;;
  demo)
    run 0 demo
    grep -q "the counters add up" out.txt || fail "sorting run"
    grep -qE "error 321\b.*\b21\b" out.txt || fail "device error shown with the meter's number"
    grep -q "reading 1: 1.23457 mΩ" out.txt || fail "readings in engineering units"
    grep -q "hot resistance at switch-off" out.txt || fail "cooling fit"
    [ -s demo_cooling_curve.svg ] || fail "cooling plot written"
    grep -q "done" out.txt || fail "demo finished"
    ;;
  info)
    # The environment report: both versions, the simulated meter's files,
    # and with --sim the meter itself.
    run 0 --sim info
    grep -qx "  tool version: $case_argument" out.txt || fail "tool version"
    grep -qx "  driver version: $case_argument" out.txt || fail "driver version"
    grep -qF "  operating system: $(uname -s) $(uname -r) $(uname -m)" out.txt || fail "the system"
    grep -qE "^  driver file: /.*libtovrin[^/]*\.so" out.txt || fail "the driver's file"
    grep -qE "^  GPIB front: found at /.*libtovrin_simgpib\.so, with every call the driver needs$" \
      out.txt || fail "the simulated front"
    grep -qE "^  tovrin-sim: /.*/tovrin-sim \(present\)$" out.txt || fail "tovrin-sim beside it"
    grep -qx "  where: GPIB address 5 (simulated meter)" out.txt || fail "where"
    grep -qx "  identity: TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "identity"
    grep -qx "  firmware revision: 1.0" out.txt || fail "firmware revision"
    # Without --sim it talks to no meter; a missing NI-488.2 library is
    # information, with what to install.
    run 0 --serial 3 --device /dev/null info
    grep -q "^Instrument" out.txt && fail "info talked to a meter"
    if ! ldconfig -p 2>/dev/null | grep -q 'libgpib\.so\.0 '; then
      grep -q "^  libgpib.so.0: not found: .*libgpib.so.0" out.txt || fail "not found, and why"
      grep -q "^  to use GPIB: install linux-gpib's user library" out.txt || fail "what to install"
      grep -qx "  without hardware: --sim uses the simulated meter" out.txt || fail "--sim named"
    fi
    grep -qE "^  COM3 /dev/null \(--device\): character device, .* crw-rw-rw-, you may open it" \
      out.txt || fail "the mapped COM port"
    # A library by the driver's name on the loader's path: where it was
    # found, and the calls it lacks, each named.
    here=$(realpath "$dir")
    cp "$(dirname "$tool")/../lib/libtovrin_simgpib.so" libgpib.so.0
    LD_LIBRARY_PATH=$here run 0 info
    grep -qx "  libgpib.so.0: found at $here/libgpib.so.0, with every call the driver needs" \
      out.txt || fail "a usable library found"
    grep -q "to use GPIB" out.txt && fail "install advice beside a usable library"
    cp "$(dirname "$tool")/../lib/libtovrin.so.1" libgpib.so.0
    LD_LIBRARY_PATH=$here run 0 info
    grep -qx "  libgpib.so.0: found at $here/libgpib.so.0, but it lacks ibdev, ibonl, ibpad, ibtmo, ibclr, ibeos, ibwrt, ibrd, ibloc, ibwait, ibrsp, ThreadIberr, ThreadIbcntl: the driver cannot use it" \
      out.txt || fail "the calls a library lacks"
    grep -q "^  to use GPIB: install" out.txt || fail "install advice beside an unusable library"
    rm libgpib.so.0
    touch plain
    run 0 --serial 2 --device "$dir/plain" info
    grep -q "^  COM2 $dir/plain (--device): not a character device" out.txt || fail "a plain file"
    run 0 info --json
    python3 -c 'import json,os,sys; r=json.loads(open("out.txt").read());
assert r["tool_version"]==r["driver_version"]==sys.argv[1], r
assert r["operating_system"].startswith(os.uname().sysname + " " + os.uname().release), r
assert [p["port"] for p in r["serial"]["ports"]]==[1,2,3,4], r
assert r["simulator"]["gpib_front"]["found"] and "connection" not in r, r' "$case_argument" ||
      fail "--json"
    run 0 --sim --serial 1 info --json
    python3 -c 'import json; c=json.loads(open("out.txt").read())["connection"];
assert c["opened"] and c["identity"]=="TOVRIN,SIMULATED METER,0,1.0", c
assert c["firmware_revision"]=="1.0" and "simulated" in c["where"], c' || fail "--json, connected"
    # --connect for a connection that does not open: the report, then 1.
    run 1 --serial 1 --device /nonexistent/tty info --connect
    grep -qx "  where: COM1 group 1 user 2, block check off" out.txt || fail "where it looked"
    grep -q "^  open failed: " out.txt || fail "the failure in the report"
    grep -qF "/nonexistent/tty: No such file or directory" err.txt || fail "the open's cause"
    ;;
  scan_gpib)
    # The simulated bus has its one meter at --gpib; every other address has
    # no device.
    run 0 --sim --gpib 7 --sim-log scan --bus gpib
    [ "$(grep -c '^GPIB address' out.txt)" -eq 1 ] || fail "one meter"
    grep -qx "GPIB address 7: TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "the meter at 7"
    grep -qx "GPIB: 1 of 30 addresses answered (no answer at 1-6,8-30), T300ms per answer" \
      out.txt || fail "the summary"
    # The open's messages and nothing else: no reset, closed at once.
    sed -n '/^tovrin: the simulated meter received:$/,$p' err.txt | tail -n +2 >received.txt
    printf '  %s\n' '*IDN?\n' 'STAT:OPER:ENAB 512\n' '*ESE 8\n' '*SRE 160\n' >expected.txt
    cmp -s received.txt expected.txt || { diff expected.txt received.txt; fail "the messages at 7"; }
    run 0 --sim --gpib 7 scan --addresses 1-3,7 --verbose
    [ "$(grep -c '^GPIB address' out.txt)" -eq 4 ] || fail "each address listed with --verbose"
    grep -qE "^GPIB address 2: no answer: .*ENOL" out.txt || fail "the reason at 2"
    grep -qx "GPIB: 1 of 4 addresses answered, T300ms per answer" out.txt || fail "subset summary"
    # For scripts: every try and the summary, one object a line.
    run 0 --sim --gpib 7 scan --addresses 6-8 --json
    python3 -c 'import json; l=[json.loads(x) for x in open("out.txt")];
assert [t["address"] for t in l[:3]] == [6, 7, 8] and [t["answered"] for t in l[:3]] == [False, True, False], l
assert l[1]["identity"] == "TOVRIN,SIMULATED METER,0,1.0" and "ENOL" in l[0]["reason"], l
assert l[3] == {"bus": "gpib", "summary": True, "tried": 3, "answered": 1, "not_tried": [],
                "per_answer": "T300ms"} and len(l) == 4, l' || fail "scan --json"
    run 2 --sim scan --json --verbose
    run 1 --sim scan --addresses 1-3 --answer-timeout 2
    grep -qx "GPIB: 0 of 3 addresses answered (no answer at 1-3), T3s per answer" out.txt ||
      fail "nothing found is 1, with the time-out named"
    # A bound smaller than anything a try takes: nothing tried, and said so.
    run 1 --sim scan --limit 0.000001
    grep -qxF "tovrin: the scan reached its limit of 1e-06 s (--limit): GPIB addresses 1-30 not tried" \
      err.txt || fail "what the limit left out"
    run 2 --sim scan --addresses 0-3
    grep -qF "0-3 is outside 1..30" err.txt || fail "the controller's address refused"
    run 2 --sim scan --addresses 3-1
    run 2 --sim scan --bus usb
    if ! ldconfig -p 2>/dev/null | grep -q 'libgpib\.so\.0 '; then
      run 1 scan
      grep -q "^tovrin: the GPIB bus cannot be used: .*libgpib.so.0" err.txt || fail "no library"
      [ ! -s out.txt ] || fail "a line per address without a library"
    fi
    ;;
  scan_serial)
    # A meter served by tovrin-sim on a pty, found by its group and user
    # address.
    "$(dirname "$tool")/tovrin-sim" --meter 1,2 --link "$dir/com" >sim.txt 2>&1 &
    sim_pid=$!
    trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 200); do [ -L com ] && break; sleep 0.05; done
    [ -L com ] || fail "tovrin-sim did not start"
    run 0 --serial 1 --device "$dir/com" scan --bus serial --ports 1 --group 1 --user 2
    grep -qx "COM1 ($dir/com): group 1 user 2: TOVRIN,SIMULATED METER,0,1.0" out.txt ||
      fail "the meter at group 1 user 2"
    grep -qx "RS-232: 1 of 1 port answered at group 1 user 2" out.txt || fail "serial summary"
    start=$(seconds)
    run 1 --serial 1 --device "$dir/com" scan --bus serial --ports 1 --group 1 --user 3
    grep -qx "COM1 ($dir/com): no meter at group 1 user 3" out.txt || fail "no meter at user 3"
    python3 -c "import sys; sys.exit(0 if $(seconds) - $start < 30 else 1)" || fail "it hung"
    # The first port's silence outlasts the bound: the others are named.
    run 1 --serial 1 --device "$dir/com" scan --user 3 --answer-timeout 0.3 --limit 0.2
    [ "$(grep -c '^COM' out.txt)" -eq 1 ] || fail "one port tried"
    grep -qxF "tovrin: the scan reached its limit of 0.2 s (--limit): COM ports 2-4 not tried" \
      err.txt || fail "the ports not tried"
    run 1 --serial 1 --device "$dir/com" scan --user 3 --answer-timeout 0.3 --limit 0.2 --json
    python3 -c 'import json; l=[json.loads(x) for x in open("out.txt")];
assert l[0]["port"] == 1 and l[0]["opened"] and not l[0]["answered"], l
assert l[1]["summary"] and l[1]["not_tried"] == [2, 3, 4] and l[1]["meter_address"] == "group 1 user 3", l' ||
      fail "a serial scan cut short, in JSON"
    # With --sim: the simulated meter's port only, never a real line.
    run 0 --sim --sim-log scan --bus serial
    grep -qx "RS-232: with --sim only COM1 is probed, where the simulated meter is" out.txt ||
      fail "only the simulated port"
    # The probe's meter is shown with its port; the GPIB one was never used.
    sed -n '/^tovrin: the simulated meter on COM1 received:$/,/^tovrin:/p' err.txt >received.txt
    printf '%s\n' 'tovrin: the simulated meter on COM1 received:' '  *IDN?\n' \
      'tovrin: the simulated meter received nothing' >expected.txt
    cmp -s received.txt expected.txt || { diff expected.txt received.txt; fail "the probe's messages"; }
    grep -qx "COM1 (simulated): group 1 user 2: TOVRIN,SIMULATED METER,0,1.0" out.txt ||
      fail "the simulated serial meter"
    run 0 --sim --serial 2 --group 3 --user 4 --sim-log scan
    grep -qx "COM2 (simulated): group 3 user 4: TOVRIN,SIMULATED METER,0,1.0" out.txt ||
      fail "the simulated meter on --serial at its address"
    sed -n '/^tovrin: the simulated meter received:$/,$p' err.txt | tail -n +2 >received.txt
    printf '  *IDN?\\n\n' >expected.txt
    cmp -s received.txt expected.txt || { diff expected.txt received.txt; fail "the serial open's message"; }
    ;;
  version)
    # The driver's version as the build's project() gives it.
    run 0 --version
    grep -qx "tovrin $case_argument" out.txt || fail "tovrin $case_argument"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
echo "ok: $case_name"
