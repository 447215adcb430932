#!/usr/bin/env python3
"""com_peer.py N PROGRAM [ARGS...]

Runs a Windows PROGRAM under Wine with a serial device on the far end of its
COM port N: a pseudo-terminal linked as the prefix's dosdevices/comN, whose
master side this script holds and echoes every byte back on. The program is
given the port's name (\\\\.\\COMN) as its last argument; this script exits
with the program's status.

Needs WINEPREFIX naming a booted prefix; the program runs through
wine-run.sh, which bounds it.
"""

import os
import pty
import select
import signal
import subprocess
import sys
import tty

HERE = os.path.dirname(os.path.abspath(__file__))


def hold_as_controlling_terminal(path):
    """Makes the pty the controlling terminal of a process of its own, in a
    session of its own, until that process is killed. A tty belongs to one
    session at most: wineserver, a session leader without a terminal, would
    otherwise take it when it opens the port, and the hang-up when the master
    side closes would make it dump its object table into the test output."""
    ready_read, ready_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(ready_read)
        os.setsid()
        os.open(path, os.O_RDWR)  # without O_NOCTTY: it becomes our terminal
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        os.write(ready_write, b"1")
        while True:
            signal.pause()
    os.close(ready_write)
    os.read(ready_read, 1)
    os.close(ready_read)
    return pid


def main(argv):
    if len(argv) < 3 or not argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    port, program = int(argv[1]), argv[2:]
    prefix = os.environ.get("WINEPREFIX", "")
    if not os.path.isdir(os.path.join(prefix, "dosdevices")):
        print("com_peer.py: WINEPREFIX must name a booted Wine prefix", file=sys.stderr)
        return 2

    master, slave = pty.openpty()
    # Raw from the start, so that nothing echoes or translates before Wine
    # sets the line up; the slave stays open here, so that the program's
    # closing the port is no hang-up for the echo.
    tty.setraw(slave)
    holder = hold_as_controlling_terminal(os.ttyname(slave))
    link = os.path.join(prefix, "dosdevices", f"com{port}")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.ttyname(slave), link)
    try:
        child = subprocess.Popen([os.path.join(HERE, "wine-run.sh"), *program, f"\\\\.\\COM{port}"])
        while child.poll() is None:
            ready, _, _ = select.select([master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(master, 4096)
            except OSError:
                continue
            os.write(master, data)
        return child.returncode
    finally:
        os.remove(link)
        os.kill(holder, signal.SIGTERM)
        os.waitpid(holder, 0)
        os.close(master)
        os.close(slave)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
