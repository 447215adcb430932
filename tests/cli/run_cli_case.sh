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
    grep -q "subcommand is required" err.txt || fail "no command"
    run 2 --sim measure --no-such-option
    run 2 --sim measure -n 0
    grep -qx -- "--count: 0 is less than 1" err.txt || fail "count's bound"
    run 2 --sim --baud 115200 --serial 1 idn
    grep -qx -- "--baud: 115200 is outside 1200..19200" err.txt || fail "baud's bound"
    run 2 --sim display --contrast 2
    grep -qx -- "--contrast: 2 is outside 0..1" err.txt || fail "contrast's bound"
    run 2 --sim correction --temperature 1000
    grep -q -- "--temperature: 1000 is outside -70..999.98999" err.txt || fail "temperature"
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
    run 0 --help
    grep -q "Exit status: 0 success; 1 the meter" out.txt || fail "exit statuses in --help"
    ;;
  measure)
    run 0 --sim measure --range 2m --resistance 0.0015 -n 3 --csv
    [ "$(grep -c ',OHM$' out.txt)" -eq 3 ] || fail "three CSV readings in OHM"
    grep -q '^1,0.0015,OHM$' out.txt || fail "the simulated value"
    run 0 --sim measure --range 20k --resistance 12345
    grep -qx '12.345 kΩ' out.txt || fail "kilo-ohm range in engineering units"
    run 0 --sim measure --range 20k --resistance 12345 --raw
    grep -qx '12345 OHM' out.txt || fail "--raw"
    run 0 --sim measure --resistance 0.00123457 --resolution high -n 2 --json
    [ "$(grep -cxF '{"reading":2,"value":0.00123457,"unit":"OHM"}' out.txt)" -eq 1 ] || fail "--json"
    LC_ALL=C run 0 --sim measure --resistance 0.0015
    grep -qx '1.5000 mOhm' out.txt || fail "ASCII units where the locale takes no UTF-8"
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
    [ "$(grep -c '^0.0025 OHM$' out.txt)" -eq 2 ] || fail "two serial readings"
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
    python3 -c 'import json,sys; r=json.loads(open("out.txt").read());
assert r["tool_version"]==r["driver_version"]==sys.argv[1], r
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
