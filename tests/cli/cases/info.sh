# Cases of run_cli_case.sh, one function case_NAME each (sourced; the helpers and
# $tool, $dir and $case_argument are run_cli_case.sh's).
# The environment report and the scan for meters.

case_info() {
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
}

case_scan_gpib() {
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
}

case_scan_serial() {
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
}
