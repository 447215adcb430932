"""The simulated meter on RS-232: tovrin-sim serving a line on a new pty, a
COM port of the driver mapped to it."""

from __future__ import annotations

import os
import selectors
import shutil
import signal
import subprocess
import tempfile
import time
from types import TracebackType
from typing import IO, Callable, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Type

from .. import _library, defaults
from .._platform import set_serial_device
from ..meter import Meter, open_serial

MeterAddress = Tuple[int, int]

ENVIRONMENT_VARIABLE = "TOVRIN_SIM_PROGRAM"
PROGRAM = "tovrin-sim"
# Bounds on the program's start (its first line) and on its end after SIGTERM.
START_TIMEOUT = 10.0
STOP_TIMEOUT = 5.0

# tovrin-sim's fault options and what they hit on the line.
FAULT_OPTIONS = {
    "nak": "--nak",  # text frames answered NAK
    "corrupt_bcc": "--corrupt-bcc",  # answer blocks with a wrong block check
    "stray": "--stray",  # text frames answered with a stray byte
    "silent": "--silent",  # frames without a reply
    "eot": "--eot",  # frames answered EOT
    "noise": "--noise",  # a stray byte ahead of answer blocks
    "eot_block": "--eot-block",  # EOT instead of answer blocks
    "hang_up": "--hang-up",  # the line hung up instead of replies
    "trickle": "--trickle",  # replies one byte at a time (trickle_interval apart)
    "endless_records": "--endless-records",  # record lists that start over, never ending
}


# SerialSim's keyword arguments that are tovrin-sim's options taking a number.
VALUE_OPTIONS = {
    "time_scale": "--time-scale",  # simulated seconds per real second
    "resistance": "--resistance",  # the test object, ohm
    "temperature": "--temperature",  # the test object, degrees Celsius
    "hot_resistance": "--hot-resistance",  # the winding's, ohm (0: 1.3 times the cold one)
    "tau": "--tau",  # the winding's cooling time constant, s
    "sample_interval": "--sample-interval",  # the cooling curve's, s
    "pace": "--pace",  # a slow line: seconds between the pieces of a reply
    "trickle_interval": "--trickle-interval",  # seconds before each byte of a trickled reply
}


def find_program(path: Optional[_library.PathLike] = None, driver_path: Optional[str] = None,
                 environ: Optional[Mapping[str, str]] = None,
                 which: Callable[[str], Optional[str]] = shutil.which) -> str:
    """tovrin-sim: the path given, TOVRIN_SIM_PROGRAM, the bin folder beside the
    driver library's folder (lib/ or lib/<multiarch>/), then PATH."""
    environ = os.environ if environ is None else environ
    if path:
        return os.path.abspath(os.fspath(path))
    if environ.get(ENVIRONMENT_VARIABLE):
        return os.path.abspath(environ[ENVIRONMENT_VARIABLE])
    if driver_path and os.path.dirname(driver_path):
        folder = os.path.dirname(os.path.abspath(driver_path))
        for up in (1, 2):
            prefix = os.path.join(folder, *[os.pardir] * up)
            candidate = os.path.normpath(os.path.join(prefix, "bin", PROGRAM))
            if os.access(candidate, os.X_OK):
                return candidate
    found = which(PROGRAM)
    if found:
        return found
    raise FileNotFoundError(f"no {PROGRAM} found beside the driver or on PATH (on Debian it is "
                            f"in the package tovrin-tools); name it with program= or "
                            f"{ENVIRONMENT_VARIABLE}")


def _options(value: Optional[float], name: str) -> List[str]:
    return [] if value is None else [name, repr(float(value))]


class SerialSim:
    """tovrin-sim serving meters at (group, user) addresses on a new pty, with
    COM port com_port of the driver mapped to it. The test object and the
    cooling law are set at the start; faults hit the next N occurrences on
    the line (faults={"nak": 2}, FAULT_OPTIONS); arguments go to the program
    as they are.

    close() (or the end of a with block) closes the meters opened through
    open(), stops the program and restores the port's default device; then
    messages() gives what each meter received.
    """

    def __init__(self, meters: Iterable[MeterAddress] = ((defaults.GROUP, defaults.USER),), *,
                 block_check: bool = defaults.BLOCK_CHECK, com_port: int = 1,
                 time_scale: Optional[float] = None, resistance: Optional[float] = None,
                 temperature: Optional[float] = None, hot_resistance: Optional[float] = None,
                 tau: Optional[float] = None, sample_interval: Optional[float] = None,
                 pace: Optional[float] = None, trickle_interval: Optional[float] = None,
                 faults: Optional[Mapping[str, int]] = None, arguments: Sequence[object] = (),
                 program: Optional[_library.PathLike] = None,
                 library: Optional[_library.PathLike] = None) -> None:
        if os.name == "nt":  # not sys.platform: the type check reads the rest for Windows too
            raise OSError("tovrin-sim serves a pty on POSIX only; on Windows run it with --port "
                          "on one end of a null-modem pair")
        unknown = sorted(set(faults or {}) - set(FAULT_OPTIONS))
        if unknown:
            raise ValueError(f"no such faults of the line: {unknown}; "
                             f"known: {sorted(FAULT_OPTIONS)}")
        self._driver = _library.load(library)
        self.program = find_program(program, self._driver.path)
        self.meters: List[MeterAddress] = [(int(g), int(u)) for g, u in meters]
        self.block_check = bool(block_check)
        self.com_port = com_port
        self._meters: List[Meter] = []
        self._received: Optional[Dict[MeterAddress, List[str]]] = None
        self._process: Optional["subprocess.Popen[bytes]"] = None
        self._errors: Optional[IO[bytes]] = None
        self._work = tempfile.mkdtemp(prefix="tovrin-sim-")
        self._transcript = os.path.join(self._work, "transcript.txt")
        command = [self.program, "--transcript", self._transcript]
        for group, user in self.meters:
            command += ["--meter", f"{group},{user}"]
        if self.block_check:
            command.append("--bcc")
        values = {"time_scale": time_scale, "resistance": resistance,
                  "temperature": temperature, "hot_resistance": hot_resistance, "tau": tau,
                  "sample_interval": sample_interval, "pace": pace,
                  "trickle_interval": trickle_interval}
        for keyword, option in VALUE_OPTIONS.items():
            command += _options(values[keyword], option)
        for fault, count in (faults or {}).items():
            command += [FAULT_OPTIONS[fault], str(int(count))]
        command += [str(argument) for argument in arguments]
        try:
            self.device = self._start(command)
            set_serial_device(com_port, self.device)
        except BaseException:
            self._stop()
            raise

    def _start(self, arguments: List[str]) -> str:
        errors = open(os.path.join(self._work, "stderr.txt"), "w+b")
        self._errors = errors
        process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=errors)
        self._process = process
        assert process.stdout is not None
        # The program prints the pty's path as its first line once it serves.
        line = b""
        deadline = time.monotonic() + START_TIMEOUT
        with selectors.DefaultSelector() as selector:
            selector.register(process.stdout, selectors.EVENT_READ)
            while not line.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not selector.select(left):
                    raise RuntimeError(f"{PROGRAM} printed no device within {START_TIMEOUT} s")
                byte = os.read(process.stdout.fileno(), 1)
                if not byte:
                    process.wait(STOP_TIMEOUT)
                    errors.seek(0)
                    raise RuntimeError(f"{PROGRAM} ended ({process.returncode}): "
                                       + errors.read().decode("latin-1", "replace").strip())
                line += byte
        return line.decode("latin-1").strip()

    def __enter__(self) -> "SerialSim":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 trace: Optional[TracebackType]) -> None:
        self.close()

    def open(self, group: Optional[int] = None, user: Optional[int] = None, *,
             baud: int = defaults.BAUD_RATE, timeout: float = defaults.SERIAL_TIMEOUT,
             reset: bool = defaults.RESET) -> Meter:
        """Opens a meter of the line (the first one by default) through the
        driver (tovrin.open_serial), with the line's block check."""
        group, user = self._address(group, user)
        meter = open_serial(self.com_port, baud, timeout, self.block_check, group, user, reset)
        self._meters.append(meter)
        return meter

    def _address(self, group: Optional[int], user: Optional[int]) -> MeterAddress:
        first = self.meters[0]
        return (first[0] if group is None else group, first[1] if user is None else user)

    def close(self) -> None:
        """Closes the meters opened through open(), stops the program and
        restores the port's default device."""
        if self._process is None:
            return
        try:
            for meter in self._meters:
                if not meter.closed:
                    meter.close()
            set_serial_device(self.com_port, None)
        finally:
            self._stop()

    def _stop(self) -> None:
        process, self._process = self._process, None
        if process is not None:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(STOP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stdout is not None:
                process.stdout.close()
        if self._errors is not None:
            self._errors.close()
        self._received = self._read_transcript()
        shutil.rmtree(self._work, ignore_errors=True)

    def _read_transcript(self) -> Dict[MeterAddress, List[str]]:
        received: Dict[MeterAddress, List[str]] = {meter: [] for meter in self.meters}
        try:
            with open(self._transcript, "rb") as handle:
                lines = handle.read().decode("latin-1").splitlines(True)
        except OSError:
            return received
        for line in lines:
            address, _, message = line.partition(" ")
            group, _, user = address.partition(",")
            received.setdefault((int(group), int(user)), []).append(message)
        return received

    def messages(self, group: Optional[int] = None, user: Optional[int] = None) -> List[str]:
        """The program messages the meter received, each with its line feed; the
        program writes them at its end, so after close()."""
        if self._received is None:
            raise RuntimeError("the line still serves: the messages are known after close()")
        return list(self._received.get(self._address(group, user), []))
