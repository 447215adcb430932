#!/usr/bin/env python3
"""serial_sim_peer.py N TOVRIN_SIM SIM_ARGS EXPECTED PROGRAM [ARGS...]

Runs a Windows PROGRAM under Wine against the simulated meter: the native
TOVRIN_SIM (with the options in the one argument SIM_ARGS) serves the meter
on a pty that is linked as the prefix's dosdevices/comN, so that the program
reaches it through Wine's serial code as COMn, whose name (\\\\.\\COMn) it gets
as its last argument. Afterwards the meter's
transcript must match EXPECTED (a regular expression in verbose mode). Exits
with the program's status, or 1 when the transcript does not match.

Needs WINEPREFIX naming a booted prefix; the program runs through
wine-run.sh, which bounds it.
"""

import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from com_peer import hold_as_controlling_terminal  # noqa: E402

START_TIMEOUT_S = 10


def main(argv):
    if len(argv) < 6 or not argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    port, sim, sim_args, expected_path, program = (int(argv[1]), argv[2], argv[3], argv[4],
                                                   argv[5:])
    prefix = os.environ.get("WINEPREFIX", "")
    if not os.path.isdir(os.path.join(prefix, "dosdevices")):
        print("serial_sim_peer.py: WINEPREFIX must name a booted Wine prefix", file=sys.stderr)
        return 2
    with open(expected_path, encoding="utf-8") as file:
        expected = re.compile(file.read(), re.VERBOSE)

    link = os.path.join(prefix, "dosdevices", f"com{port}")
    with tempfile.TemporaryDirectory() as folder:
        transcript_path = os.path.join(folder, "transcript")
        server = subprocess.Popen(
            [sim, *shlex.split(sim_args), "--link", link, "--transcript", transcript_path],
            stdout=subprocess.PIPE, text=True)
        holder = None
        try:
            device = server.stdout.readline().strip()
            if not device:
                print("serial_sim_peer.py: tovrin-sim did not start", file=sys.stderr)
                return 1
            # wineserver would otherwise take the pty as its terminal.
            holder = hold_as_controlling_terminal(device)
            status = subprocess.call(
                [os.path.join(HERE, "wine-run.sh"), *program, f"\\\\.\\COM{port}"])
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=START_TIMEOUT_S)
            if holder is not None:
                os.kill(holder, signal.SIGTERM)
                os.waitpid(holder, 0)
        with open(transcript_path, encoding="latin-1", newline="") as file:
            transcript = file.read()
    if expected.fullmatch(transcript) is None:
        print("serial_sim_peer.py: the meter received, against " + expected_path + ":\n" +
              transcript, file=sys.stderr)
        return status or 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
