# Cases of run_cli_case.sh, one function case_NAME each (sourced; the helpers and
# $tool, $dir and $case_argument are run_cli_case.sh's).
# Talking to the meter and measuring: identity, single readings, named choices,
# what the meter says after a failure, the open's hints, sorting, the trace, RS-232.

case_idn() {
  run 0 --sim idn
  grep -qx "TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "identity"
}

case_measure() {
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
}

case_choices_by_name() {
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
}

case_meter_says() {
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
}

case_serial_open_hints() {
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
}

case_gpib_board_not_set_up() {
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
}

case_serial_meter_says() {
  run 1 --serial 1 --sim send BOGUS
  grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "serial send"
  run 1 --serial 1 --sim query "FOO?"
  grep -qF "failed: error 301 (ERR_EOT)" err.txt || fail "serial query status"
  grep -qxF 'tovrin:   the meter says: -113,"Undefined header"' err.txt || fail "serial query"
}

case_long_measurement() {
  # 10.2 s of averaging: past the old fixed T10s, inside the time-out the
  # settings give by default.
  run 0 --sim measure --averaging 255 --aperture 2 --raw
  grep -qx '0.00123457 OHM' out.txt || fail "the long reading"
  # A --timeout shorter than the reading: at each bus time-out the wait
  # asks the meter whether it still measures, and reads it at its end.
  run 0 --sim --timeout 1 measure --averaging 100 --aperture 2 --raw
  grep -qx '0.00123457 OHM' out.txt || fail "a reading longer than --timeout"
  [ ! -s err.txt ] || fail "no warning: the wait outlasts the time-out"
}

case_compare() {
  run 0 --sim compare --nominal 0.001 --lower -1 --upper 1 --parts 12 --spread 2
  grep -q "the counters add up: 12 sorted, 12 counted" out.txt || fail "counters add up"
  grep -qE "counters: below [0-9]+, pass [0-9]+, above [0-9]+, total 12$" out.txt ||
    fail "labelled counters"
  grep -q -- "-> pass" out.txt || fail "some parts pass"
  grep -q -- "-> below lower limit\|-> above upper limit" out.txt || fail "some parts fail"
  run 0 --sim compare --parts 3 --classes=-3,-2,-1,-0.5,0.5,1,2,3 --json
  python3 -c 'import json,sys; l=[json.loads(x) for x in open("out.txt")];
assert len(l)==4 and l[-1]["counters"]["total"]==3 and l[-1]["add_up"], l' || fail "--json"
}

case_trace() {
  # The driver's trace after the command, over each bus: the identity
  # query as it went out.
  run 0 --sim --trace idn
  grep -qE 'GPIB 1 ibwrt .*"\*IDN\?\\n"$' err.txt || fail "the GPIB trace"
  run 0 --serial 1 --sim --trace idn
  grep -qE 'RS232 1 ComWrt .*\*IDN\?' err.txt || fail "the RS-232 trace"
}

case_serial_measure() {
  run 0 --serial 1 --sim --bcc measure --resistance 0.0025 --range 20m -n 2 --raw
  [ "$(grep -cE '^20[^ ]+ [0-9]+\.[0-9]{3} 0.0025 OHM$' out.txt)" -eq 2 ] || fail "two serial readings"
}

case_serial_long_measure() {
  # 50 ms of meter time: the wait polls the meter more than once
  run 0 --serial 1 --sim measure --averaging 2 --raw
  grep -qx '0.00123457 OHM' out.txt || fail "the simulated reading"
}
