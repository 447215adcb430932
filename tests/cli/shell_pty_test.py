#!/usr/bin/env python3
"""tovrin shell as a person uses it, on a pseudo-terminal, and as a script
with its lines piped in: what the screen shows, the exit status, the history
file, and (with --sim-log) the exact messages the simulated meter received.

    shell_pty_test.py PATH/TO/tovrin
"""
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

TOOL = None
IDENTITY = b"TOVRIN,SIMULATED METER,0,1.0"
PROMPT = b"tovrin> "
# Long enough for a loaded machine: it proves the shell does not hang.
BOUND_S = 20
UP = b"\x1b[A"


class PtyShell:
    """The tool on a pseudo-terminal that is its controlling terminal, so
    that Ctrl-C would raise SIGINT if the tool let the terminal do so."""

    def __init__(self, args, env, cwd=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd is not None:
                os.chdir(cwd)
            os.execve(TOOL, [TOOL] + args, env)
        self.output = b""
        self.seen = 0  # how far expect() has read

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # the tool ended: EIO on Linux
            return False
        self.output += data
        return bool(data)

    def expect(self, text):
        """Waits for text after what was matched before; returns what came
        in between."""
        deadline = _clock() + BOUND_S
        while True:
            at = self.output.find(text, self.seen)
            if at >= 0:
                between = self.output[self.seen:at]
                self.seen = at + len(text)
                return between
            if _clock() > deadline or not self._read(0.2):
                raise AssertionError(
                    "no %r within %d s; the screen showed:\n%s"
                    % (text, BOUND_S, self.output.decode(errors="replace")))

    def type(self, keys):
        """Types keys once the editor reads them: keys that arrive while the
        terminal is still in its own line mode (the prompt may be shown
        before the editor switches it) meet the terminal's Ctrl-C."""
        deadline = _clock() + BOUND_S
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if _clock() > deadline:
                raise AssertionError("the line editor did not take the terminal")
            self._read(0.02)
        os.write(self.fd, keys)

    def line(self, text):
        """Types a line and waits for the next prompt; returns what the line
        printed."""
        self.type(text + b"\r")
        self.expect(text)
        return self.expect(PROMPT)

    def finish(self, by_signal=False):
        """Reads to the end; returns the exit status (with by_signal, the
        signal that ended the tool instead)."""
        deadline = _clock() + BOUND_S
        while _clock() < deadline and self._read(0.2):
            pass
        # The terminal closes a moment before the process has ended.
        ended, status = os.waitpid(self.pid, os.WNOHANG)
        while ended == 0 and _clock() < deadline:
            time.sleep(0.05)
            ended, status = os.waitpid(self.pid, os.WNOHANG)
        if ended == 0:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            raise AssertionError("the tool did not end within %d s" % BOUND_S)
        os.close(self.fd)
        if by_signal:
            if not os.WIFSIGNALED(status):
                raise AssertionError("the tool ended with %d" % os.WEXITSTATUS(status))
            return os.WTERMSIG(status)
        if os.WIFSIGNALED(status):
            raise AssertionError("the tool ended by signal %d" % os.WTERMSIG(status))
        return os.WEXITSTATUS(status)


def _clock():
    return os.times().elapsed


def received(stderr_text):
    """The messages of --sim-log, in order, as the tool shows them
    ("*IDN?\\n")."""
    head = "tovrin: the simulated meter received:"
    lines = stderr_text.replace("\r\n", "\n").split("\n")
    start = lines.index(head) + 1
    messages = []
    for line in lines[start:]:
        if not line.startswith("  "):
            break
        messages.append(line[2:])
    return messages


OPENINGS = {}


def after_opening(messages, bus_args=()):
    """The messages after the opening's, which a session of no lines on the
    same bus shows (the identity query and the driver's set-up)."""
    key = tuple(bus_args)
    if key not in OPENINGS:
        run = subprocess.run([TOOL, *bus_args, "--sim", "--sim-log", "shell"], input=b"",
                             capture_output=True, timeout=BOUND_S, env=environment(None))
        assert run.returncode == 0, run.stderr
        OPENINGS[key] = received(run.stderr.decode())
    opening = OPENINGS[key]
    assert opening and opening[0] == "*IDN?\\n", opening
    assert messages[:len(opening)] == opening, (messages, opening)
    return messages[len(opening):]


def history_lines(path):
    """libedit's history file: a header, then one line each, blanks and
    backslashes written as octal escapes."""
    with open(path, encoding="ascii") as file:
        lines = file.read().splitlines()
    assert lines[0] == "_HiStOrY_V2_", lines
    return [re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), line)
            for line in lines[1:]]


def environment(home):
    env = {key: value for key, value in os.environ.items() if key != "HOME"}
    env.update(TERM="dumb", LC_ALL="C.UTF-8")
    if home is not None:
        env["HOME"] = home
    return env


class InteractiveShell(unittest.TestCase):
    def setUp(self):
        self.home_dir = tempfile.TemporaryDirectory()
        self.home = self.home_dir.name
        self.history = os.path.join(self.home, ".tovrin_history")

    def tearDown(self):
        self.home_dir.cleanup()

    def test_session_over_gpib(self):
        shell = PtyShell(["--sim", "--sim-log", "shell"], environment(self.home))
        banner = shell.expect(PROMPT)
        self.assertIn(IDENTITY, banner)
        self.assertIn(b"GPIB address 5 (simulated", banner)
        self.assertIn(b"lines ending in ? are queries", banner)

        # The setting made on one line is there on the next.
        self.assertEqual(shell.line(b":SENS:RES:AVER 10").strip(), b"")
        self.assertEqual(shell.line(b":SENS:RES:AVER?").strip(), b"10")
        # Up-arrow recalls the line, Enter runs it again.
        shell.type(UP)
        shell.expect(b":SENS:RES:AVER?")
        shell.type(b"\r")
        self.assertEqual(shell.expect(PROMPT).strip(), b"10")

        said = shell.line(b"BOGUS")
        self.assertIn(b'tovrin: the meter refused "BOGUS"', said)
        self.assertIn(b'the meter says: -113,"Undefined header"', said)

        self.assertIn(b".trace on|off", shell.line(b".help"))
        self.assertIn(b".nosuch: not a command of the tool", shell.line(b".nosuch"))
        self.assertIn(b"151 characters, at most 150", shell.line(b"A" * 151))
        # Ctrl-C throws the line away and prompts again: the tool lives on.
        shell.type(b"*RST\x03")
        shell.expect(b"^C")
        shell.expect(PROMPT)
        self.assertIn(b".sim resistance OHM (above 0)", shell.line(b".sim resistance"))

        shell.line(b".trace on")
        traced = shell.line(b"*IDN?")
        self.assertIn(IDENTITY, traced)
        self.assertRegex(traced, rb'GPIB 1 ibwrt .*"\*IDN\?\\n"')
        shell.line(b".trace off")
        self.assertNotIn(b"ibwrt", shell.line(b"*IDN?"))

        self.assertIn(b"the meter's error queue is empty", shell.line(b".errors"))
        shell.type(b"\x04")
        self.assertEqual(shell.finish(), 0)

        screen = shell.output.decode(errors="replace")
        self.assertEqual(after_opening(received(screen)), [
            ":SENS:RES:AVER 10\\n", "SYST:ERR?\\n",
            ":SENS:RES:AVER?\\n",
            ":SENS:RES:AVER?\\n",
            "BOGUS\\n", "SYST:ERR?\\n", "SYST:ERR?\\n",
            "*IDN?\\n",
            "*IDN?\\n",
            "SYST:ERR?\\n",  # .errors
        ])
        # The trace was shown during the session, not again at the end.
        self.assertNotIn("the dialogue with the meter", screen)

        self.assertEqual(history_lines(self.history), [
            ":SENS:RES:AVER 10", ":SENS:RES:AVER?", "BOGUS", ".help", ".nosuch", "A" * 151,
            ".sim resistance", ".trace on", "*IDN?", ".trace off", "*IDN?", ".errors",
        ])

        # The next session recalls the last one's lines.
        again = PtyShell(["--sim", "--sim-log", "shell"], environment(self.home))
        again.expect(PROMPT)
        again.type(UP)
        again.expect(b".errors")
        again.type(b"\r")
        self.assertIn(b"the meter's error queue is empty", again.expect(PROMPT))
        again.type(b"quit\r")
        self.assertEqual(again.finish(), 0)

    def test_history_keeps_the_last_1000_lines(self):
        with open(self.history, "w", encoding="ascii") as file:
            file.write("_HiStOrY_V2_\n" + "".join("line\\040%d\n" % n for n in range(1000)))
        shell = PtyShell(["--sim", "shell"], environment(self.home))
        shell.expect(PROMPT)
        shell.type(UP)  # the newest line of the file
        shell.expect(b"line 999")
        shell.type(b"\x15")  # Ctrl-U: the line emptied
        shell.line(b"*IDN?")
        shell.type(b"\x04")
        self.assertEqual(shell.finish(), 0)
        self.assertEqual(history_lines(self.history),
                         ["line %d" % n for n in range(1, 1000)] + ["*IDN?"])

    def test_session_over_rs232_without_home(self):
        root_history = os.path.exists("/.tovrin_history")
        shell = PtyShell(["--serial", "1", "--sim", "--sim-log", "shell"], environment(None),
                         cwd=self.home)
        self.assertIn(b"COM1 group 1 user 2, block check off (simulated meter)",
                      shell.expect(PROMPT))
        self.assertIn(IDENTITY, shell.line(b"*IDN?"))
        shell.line(b":SENS:RES:AVER 7")
        self.assertEqual(shell.line(b":SENS:RES:AVER?").strip(), b"7")
        shell.type(b".quit\r")
        self.assertEqual(shell.finish(), 0)
        screen = shell.output.decode(errors="replace")
        self.assertEqual(after_opening(received(screen), ["--serial", "1"]),
                         ["*IDN?\\n", ":SENS:RES:AVER 7\\n", "SYST:ERR?\\n", ":SENS:RES:AVER?\\n"])
        # No history file: not in the folder it ran in, not at the root.
        self.assertEqual(os.listdir(self.home), [])
        self.assertEqual(os.path.exists("/.tovrin_history"), root_history)


class ScriptedShell(unittest.TestCase):
    """Lines from a pipe: no prompt, the answers alone on stdout, exit 1 when
    a line failed."""

    CASES = [
        # name, lines, exit status, stdout, messages after the opening
        ("setting carried over", b":SENS:RES:AVER 10\n:SENS:RES:AVER?\n", 0, b"10\n",
         [":SENS:RES:AVER 10\\n", "SYST:ERR?\\n", ":SENS:RES:AVER?\\n"]),
        ("a refused command, the rest still run", b"BOGUS\n*IDN?\n", 1, IDENTITY + b"\n",
         ["BOGUS\\n", "SYST:ERR?\\n", "SYST:ERR?\\n", "*IDN?\\n"]),
        ("refused by the tool", b".nosuch\n" + b"B" * 151 + b"\n.trace maybe\n*IDN?\0BOGUS\n",
         1, b"", []),
        ("the longest line goes out", b":SENS:RES:AVER" + b" " * 134 + b"10\n:SENS:RES:AVER?\n",
         0, b"10\n", [":SENS:RES:AVER" + " " * 134 + "10\\n", "SYST:ERR?\\n",
                      ":SENS:RES:AVER?\\n"]),
        ("blank lines and blanks around a line", b"\n   \n\t*IDN?  \r\n", 0, IDENTITY + b"\n",
         ["*IDN?\\n"]),
        ("quit ends the script", b"*IDN?\nquit\nBOGUS\n", 0, IDENTITY + b"\n", ["*IDN?\\n"]),
        ("the test object set", b".sim resistance 0.002\n:INIT\n*OPC?\n:FETCH?\n", 0,
         b"1\n2.00000E-03OHM\n", [":INIT\\n", "SYST:ERR?\\n", "*OPC?\\n", ":FETCH?\\n"]),
        ("comments skipped", b"# set up\n  # indented\n#*RST\n*IDN?\n", 0, IDENTITY + b"\n",
         ["*IDN?\\n"]),
        # A query anywhere in the line: its answer read, nothing left behind.
        ("a query not at the end", b"*IDN?;*CLS\n*ESR?\n", 0, IDENTITY + b"\n0\n",
         ["*IDN?;*CLS\\n", "*ESR?\\n"]),
    ]

    # Each case on both buses: GPIB, and RS-232 with the block check on.
    BUSES = [(), ("--serial", "1", "--bcc")]

    def test_lines_from_a_pipe(self):
        for bus in self.BUSES:
            for name, lines, status, stdout, messages in self.CASES:
                with self.subTest(name, bus=bus):
                    run = subprocess.run([TOOL, *bus, "--sim", "--sim-log", "shell"],
                                         input=lines, capture_output=True, timeout=BOUND_S,
                                         env=environment(None))
                    stderr = run.stderr.decode()
                    self.assertEqual(run.returncode, status, stderr)
                    self.assertEqual(run.stdout, stdout)
                    self.assertEqual(after_opening(received(stderr), bus), messages)

    def test_timeout_for_the_rest_of_the_session(self):
        # Over GPIB a mistyped query waits out the bus time-out: .timeout
        # shortens it. The instrument is opened anew, the setting kept.
        lines = b":SENS:RES:AVER 7\n.timeout 0.3\n.timeout\nREAD?\n:SENS:RES:AVER?\n"
        start = _clock()
        run = subprocess.run([TOOL, "--sim", "--sim-log", "shell"], input=lines,
                             capture_output=True, timeout=BOUND_S, env=environment(None))
        took = _clock() - start
        stderr = run.stderr.decode()
        self.assertEqual(run.returncode, 1, stderr)
        self.assertEqual(run.stdout, b"the time-out: 0.3 s (T300ms)\n7\n")
        self.assertIn("no answer within the bus time-out of 0.3 s", stderr)
        self.assertLess(took, 8, "READ? waited the 10 s it waited before")
        messages = after_opening(received(stderr))
        opening = OPENINGS[()]
        self.assertEqual(messages[:2], [":SENS:RES:AVER 7\\n", "SYST:ERR?\\n"])
        self.assertEqual(messages[2:2 + len(opening)], opening)
        self.assertEqual(messages[2 + len(opening)], "READ?\\n")
        self.assertEqual(messages[-1], ":SENS:RES:AVER?\\n")
        for line in (b".timeout 0\n", b".timeout 1001\n", b".timeout x\n"):
            run = subprocess.run([TOOL, "--sim", "shell"], input=line, capture_output=True,
                                 timeout=BOUND_S, env=environment(None))
            self.assertEqual(run.returncode, 1, line)
            self.assertIn(b".timeout SECONDS: above 0 to 1000", run.stderr)

    def test_trace_from_the_command_line(self):
        # --trace: the opening's dialogue, then each line's, each shown once.
        run = subprocess.run([TOOL, "--sim", "--trace", "shell"], input=b"*IDN?\n",
                             capture_output=True, timeout=BOUND_S, env=environment(None))
        self.assertEqual(run.returncode, 0, run.stderr)
        stderr = run.stderr.decode()
        self.assertEqual(len(re.findall(r'GPIB 1 ibwrt .*"\*IDN\?\\n"', stderr)), 2, stderr)
        self.assertNotIn("the dialogue with the meter", stderr)


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
