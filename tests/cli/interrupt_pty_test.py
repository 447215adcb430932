#!/usr/bin/env python3
"""Ctrl-C for the tool as a person gives it: typed on a pseudo-terminal that is
the tool's controlling terminal (so the terminal raises SIGINT), or sent to a
script's shell while it waits for a line. The meter is stopped, returned to
local and closed, the exit status is 130, and a second Ctrl-C ends the tool at
once.

    interrupt_pty_test.py PATH/TO/tovrin
"""
import os
import signal
import subprocess
import sys
import time
import unittest

import shell_pty_test as pty


class Interrupted(unittest.TestCase):
    def test_ctrl_c_during_a_call_of_the_shell(self):
        shell = pty.PtyShell(["--sim", "--sim-log", "--timeout", "3", "shell"],
                             pty.environment(None))
        shell.expect(pty.PROMPT)
        shell.type(b"READ?\r")
        shell.expect(b"READ?")
        time.sleep(0.5)  # the query waits for its answer
        os.write(shell.fd, b"\x03")
        self.assertEqual(shell.finish(), 130)
        screen = shell.output.decode(errors="replace")
        self.assertIn("interrupted: stopping", screen)
        self.assertIn("the simulated meter is left in local", screen)
        self.assertIn(":ABORT\\n", pty.received(screen))

    def test_a_second_ctrl_c_ends_at_once(self):
        # The first one's stop waits for the query's ten seconds; the second
        # does not.
        shell = pty.PtyShell(["--sim", "--timeout", "10", "shell"], pty.environment(None))
        shell.expect(pty.PROMPT)
        shell.type(b"READ?\r")
        shell.expect(b"READ?")
        time.sleep(0.5)
        os.write(shell.fd, b"\x03")
        shell.expect(b"Ctrl-C again ends at once")
        start = pty._clock()
        os.write(shell.fd, b"\x03")
        self.assertEqual(shell.finish(by_signal=True), signal.SIGINT)
        self.assertLess(pty._clock() - start, 5)

    def test_ctrl_c_ends_a_logging_run(self):
        run = pty.PtyShell(["--sim", "measure", "--continuous", "--interval", "0.2"],
                           pty.environment(None))
        run.expect(b" s  1.2346 m")
        os.write(run.fd, b"\x03")
        run.expect(b"(stopped by an interruption):")
        self.assertEqual(run.finish(), 130)
        self.assertIn(b"  mean: 1.2346 m", run.output)

    def test_interrupted_while_waiting_for_a_line(self):
        # Ctrl-C while the script's next line is awaited: the meter back to
        # local and closed, exit status 130.
        shell = subprocess.Popen([pty.TOOL, "--sim", "--sim-log", "shell"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 env=pty.environment(None))
        shell.stdin.write(b"*IDN?\n")
        shell.stdin.flush()
        self.assertEqual(shell.stdout.readline(), pty.IDENTITY + b"\n")
        shell.send_signal(signal.SIGINT)
        # The script's input stays open: closing it would race the signal
        # with an end of input, which ends the session as well.
        shell.wait(timeout=pty.BOUND_S)
        err = shell.stderr.read()
        shell.stdin.close()
        self.assertEqual(shell.returncode, 130, err)
        self.assertIn(b"the simulated meter is left in local", err)


if __name__ == "__main__":
    pty.TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
