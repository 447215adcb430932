"""python -m tovrin: the command-line tool's everyday read-only commands
(idn, info, scan) over its connection options, spelled as the tool spells
them, with its defaults (tovrin.defaults), before or after the command.

Exit status as the tool's: 0 success; 1 the meter, the bus or the driver
failed (what failed on stderr); 2 a usage error (nothing was sent).
"""

from __future__ import annotations

import argparse
import contextlib
import sys
from typing import Any, Callable, Iterator, List, Optional, Sequence

from . import _library, defaults
from ._checks import check
from ._prototypes import PROTOTYPES
from ._timeouts import LONGEST_SECONDS, code_for_seconds
from .errors import TovrinError
from .meter import Meter, open_gpib, open_serial

EXIT_FAILURE, EXIT_USAGE = 1, 2
# The driver's bound on a device path.
LONGEST_DEVICE_PATH = 1023


def _without_name(error: Exception) -> str:
    # The checks name the parameter first ("averaging: ..."); argparse names the option.
    text = str(error)
    return text[2:] if text.startswith(": ") else text


def _param(function: str, name: str) -> Any:
    return next(p for p in PROTOTYPES[function].params if p.name == name)


def checked(function: str, name: str) -> Callable[[str], Any]:
    """An option type that reads a number and checks it as the parameter name
    of function is checked before a call."""
    param = _param(function, name)
    parse = int if param.kind == "int" else float

    def convert(text: str) -> Any:
        try:
            value = parse(text)
        except ValueError:
            kind = "a whole number" if parse is int else "a number"
            raise argparse.ArgumentTypeError(f"{text} is not {kind}") from None
        try:
            return check(param, "", value)
        except (TypeError, ValueError) as error:
            raise argparse.ArgumentTypeError(_without_name(error)) from None

    return convert


def gpib_seconds(text: str) -> float:
    """--timeout: seconds above 0, at most the longest NI-488.2 time-out."""
    try:
        seconds = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text} is not a number") from None
    try:
        code_for_seconds(int(seconds) if seconds.is_integer() else seconds, "")
    except ValueError as error:
        raise argparse.ArgumentTypeError(_without_name(error)) from None
    return seconds


def device_path(text: str) -> str:
    """--device: a path the driver can hold."""
    if len(text) > LONGEST_DEVICE_PATH:
        raise argparse.ArgumentTypeError(f"the path has {len(text)} characters, at most "
                                         f"{LONGEST_DEVICE_PATH}")
    return text


def connection_options(parser: argparse.ArgumentParser, suppress: bool) -> None:
    """The tool's connection options. On a command's parser they default to
    nothing, so that an option given before the command stays."""
    group = parser.add_argument_group("connection options (before or after the command)")

    def option(*names: str, default: Any = None, **settings: Any) -> None:
        group.add_argument(*names, default=argparse.SUPPRESS if suppress else default,
                           **settings)

    option("--sim", action="store_true", default=False,
           help="use the simulated meter instead of hardware (with --serial: tovrin-sim on a "
                "pty); each call starts a fresh meter")
    option("--gpib", metavar="ADDR", type=checked("tovrin_init_gpib", "address"),
           default=defaults.GPIB_ADDRESS,
           help=f"GPIB primary address 0..30, default {defaults.GPIB_ADDRESS}")
    option("--timeout", metavar="SECONDS", type=gpib_seconds, default=defaults.GPIB_TIMEOUT,
           help=f"GPIB bus time-out in seconds, up to {LONGEST_SECONDS:g} (the smallest "
                f"NI-488.2 time-out that covers it: 10 s is T10s, 12 s T30s); default "
                f"{defaults.GPIB_TIMEOUT:g} s")
    option("--serial", metavar="PORT", type=checked("tovrin_init_serial", "COMPort"),
           help="use RS-232 on this COM port 1..4")
    option("--device", metavar="PATH", type=device_path,
           help="device path of the COM port (default /dev/ttyS<port-1>)")
    option("--baud", type=checked("tovrin_init_serial", "baudRate"), default=defaults.BAUD_RATE,
           help=f"baud rate 1200..19200, default {defaults.BAUD_RATE}")
    option("--serial-timeout", metavar="SECONDS",
           type=checked("tovrin_init_serial", "timeout_seconds"),
           default=defaults.SERIAL_TIMEOUT,
           help=f"serial time-out per read and write in seconds 0..72000, default "
                f"{defaults.SERIAL_TIMEOUT:g}")
    option("--group", type=checked("tovrin_init_serial", "groupAddress"),
           default=defaults.GROUP, help=f"serial group address 0..15, default {defaults.GROUP}")
    option("--user", type=checked("tovrin_init_serial", "userAddress"),
           default=defaults.USER, help=f"serial user address 0..15, default {defaults.USER}")
    option("--bcc", action="store_true", default=defaults.BLOCK_CHECK,
           help="serial frames carry a block check character")
    option("--trace", action="store_true", default=False,
           help="after the command, print the dialogue with the meter on stderr")


def where(options: argparse.Namespace) -> str:
    """The instrument the options name, in words."""
    place = (f"COM{options.serial} group {options.group} user {options.user}" if options.serial
             else f"GPIB address {options.gpib}")
    return place + (" (simulated meter)" if options.sim else "")


@contextlib.contextmanager
def serving(options: argparse.Namespace, gpib: Optional[bool] = None,
            serial: Optional[bool] = None) -> Iterator[None]:
    """The buses made ready (by default the one the options name): with --sim
    the simulated meter started (over GPIB only at the address named, as the
    tool has it; over RS-232 tovrin-sim on a pty at --serial, COM1 without
    it), else the COM port mapped to --device."""
    from . import sim
    from ._platform import set_serial_device
    gpib = not options.serial if gpib is None else gpib
    serial = bool(options.serial) if serial is None else serial
    with contextlib.ExitStack() as stack:
        if options.sim and gpib:
            front = stack.enter_context(sim.gpib())
            front.set_present(sim.ALL_METERS, False)
            front.set_present(options.gpib, True)
        if options.sim and serial:
            stack.enter_context(sim.serial(meters=[(options.group, options.user)],
                                           block_check=options.bcc,
                                           com_port=options.serial or 1))
        elif serial and options.serial and options.device:
            set_serial_device(options.serial, options.device)
            stack.callback(set_serial_device, options.serial, None)
        yield


def open_meter(options: argparse.Namespace, timeout: Optional[float] = None) -> Meter:
    """Opens the instrument the options name, without reset (the commands only read)."""
    if options.serial:
        return open_serial(options.serial, options.baud,
                           options.serial_timeout if timeout is None else timeout, options.bcc,
                           options.group, options.user)
    return open_gpib(options.gpib, options.timeout if timeout is None else timeout)


def build_parser() -> argparse.ArgumentParser:
    """The parser of python -m tovrin, with every command."""
    from . import _cli_commands
    parser = argparse.ArgumentParser(
        prog="python -m tovrin",
        description="talk to the low-resistance meter through the tovrin driver: the "
                    "read-only commands of the tovrin tool",
        epilog="Exit status: 0 success; 1 the meter, the bus or the driver failed (the "
               "status, its text and the driver's detail on stderr); 2 a usage error "
               "(nothing was sent to a meter).")
    connection_options(parser, suppress=False)
    commands = parser.add_subparsers(dest="command", metavar="COMMAND", required=True)
    for add in _cli_commands.COMMANDS:
        add(commands, lambda sub: connection_options(sub, suppress=True))
    return parser


def main(argv: Optional[Sequence[str]] = None) -> int:
    """Runs one command; its exit status."""
    parser = build_parser()
    arguments: List[str] = list(sys.argv[1:] if argv is None else argv)
    options = parser.parse_args(arguments)
    try:
        if options.trace:
            from ._platform import trace_enable
            trace_enable(True)
        status: int = options.run(options)
    except TovrinError as error:
        label = f"error {error.status}" + (f" ({error.name})" if error.name else "")
        print(f"tovrin: {error.function} failed: {label}: {error.text}", file=sys.stderr)
        if error.detail:
            print(f"tovrin:   {error.detail}", file=sys.stderr)
        status = EXIT_FAILURE
    except (_library.LibraryLoadError, FileNotFoundError, NotImplementedError,
            RuntimeError) as error:
        print(f"tovrin: {error}", file=sys.stderr)
        status = EXIT_FAILURE
    finally:
        if options.trace and _library.loaded() is not None:
            from ._platform import trace_read
            sys.stderr.write(trace_read())
    return status
