"""The commands of python -m tovrin: idn (identity), info and scan."""

from __future__ import annotations

import argparse
import json
import sys
import time
from typing import Any, Callable, Dict, List, Tuple

from . import _library
from ._cli import EXIT_FAILURE, checked, gpib_seconds, open_meter, serving, where
from ._timeouts import code_for_seconds
from .enums import GpibTimeout
from .errors import TovrinError

AddOptions = Callable[[argparse.ArgumentParser], None]
# The scan's defaults, as the tool's: one answer within T300ms, every
# address and port, a minute in all.
ANSWER_TIMEOUT = 0.3
SCAN_LIMIT = 60.0


def idn(options: argparse.Namespace) -> int:
    """Prints the instrument's identification."""
    with serving(options), open_meter(options) as meter:
        print(meter.identity)
    return 0


def add_idn(commands: Any, connection: AddOptions) -> None:
    command = commands.add_parser("idn", aliases=["identity"],
                                  help="print the instrument's identification")
    connection(command)
    command.set_defaults(run=idn)


def _library_report() -> Dict[str, Any]:
    from . import __version__, sim
    from ._platform import driver_version
    report: Dict[str, Any] = {"package_version": __version__,
                              "package_folder": _library.PACKAGE_DIR,
                              "python": sys.version.split()[0]}
    try:
        library = _library.load()
    except _library.LibraryLoadError as error:
        report["driver_error"] = str(error)
        return report
    report["driver_file"] = library.path
    report["driver_version"] = driver_version()
    report["driver_lacks"] = library.missing
    finders: List[Tuple[str, Callable[..., str]]] = [("sim_gpib_front", sim.find_front),
                                                      ("sim_program", sim.find_program)]
    for key, find in finders:
        try:
            report[key] = find(driver_path=library.path)
        except FileNotFoundError as error:
            report[key + "_error"] = str(error)
    return report


LABELS = [("package_version", "package version"), ("package_folder", "package folder"),
          ("python", "Python"), ("driver_file", "driver file"),
          ("driver_version", "driver version"), ("driver_error", "driver"),
          ("sim_gpib_front", "simulated meter, GPIB front"),
          ("sim_gpib_front_error", "simulated meter, GPIB front"),
          ("sim_program", "simulated meter, tovrin-sim"),
          ("sim_program_error", "simulated meter, tovrin-sim"), ("where", "instrument"),
          ("identity", "identity"), ("firmware_revision", "firmware revision"),
          ("open_error", "open failed")]


def info(options: argparse.Namespace) -> int:
    """Reports the package, the driver and the simulated meter; with
    --connect (or --sim) also the instrument's identity and firmware."""
    report = _library_report()
    if report.get("driver_lacks") == []:
        del report["driver_lacks"]
    status = 0 if "driver_file" in report else EXIT_FAILURE
    if status == 0 and (options.connect or options.sim):
        report["where"] = where(options)
        try:
            with serving(options), open_meter(options) as meter:
                report["identity"] = meter.identity
                report["firmware_revision"] = meter.revision().instrument
        except (TovrinError, FileNotFoundError, RuntimeError) as error:
            report["open_error"] = str(error)
            status = EXIT_FAILURE
    if options.json:
        print(json.dumps(report))
        return status
    for key, label in LABELS:
        if key in report:
            print(f"{label}: {report[key]}")
    if "driver_lacks" in report:
        print(f"driver lacks: {', '.join(report['driver_lacks'])} (older than this package)")
    return status


def add_info(commands: Any, connection: AddOptions) -> None:
    command = commands.add_parser(
        "info", help="report the package, the driver and the simulated meter, for a support "
                     "request; talks to no meter unless --sim or --connect")
    command.add_argument("--connect", action="store_true",
                         help="also open the instrument the connection options name and print "
                              "its identity and firmware revision")
    command.add_argument("--json", action="store_true", help="one JSON object")
    connection(command)
    command.set_defaults(run=info)


def number_list(function: str, parameter: str) -> Callable[[str], List[int]]:
    """An option type: "1-3,7" as [1, 2, 3, 7], each number checked as the
    parameter of function."""
    each = checked(function, parameter)

    def convert(text: str) -> List[int]:
        numbers: List[int] = []
        try:
            for part in text.split(","):
                first, _, last = part.partition("-")
                numbers += range(int(first), int(last or first) + 1)
        except ValueError:
            raise argparse.ArgumentTypeError(f"{text} is not a list such as 1-3,7") from None
        return [each(str(number)) for number in numbers]

    return convert


def ranges_text(numbers: List[int]) -> str:
    """[1, 2, 3, 7] as "1-3,7"."""
    parts: List[str] = []
    for number in numbers:
        if parts and parts[-1].split("-")[-1] == str(number - 1):
            parts[-1] = parts[-1].split("-")[0] + f"-{number}"
        else:
            parts.append(str(number))
    return ",".join(parts)


def _probe(opening: Callable[[], Any]) -> Tuple[bool, str]:
    try:
        with opening() as meter:
            return True, str(meter.identity)
    except TovrinError as error:
        return False, error.detail or str(error)


def _report(options: argparse.Namespace, record: Dict[str, Any], text: str) -> None:
    if options.json:
        print(json.dumps(record))
    elif record.get("answered") or options.verbose or record.get("summary"):
        print(text)


def _device(options: argparse.Namespace, port: int) -> str:
    """What COM port n is, as the driver maps it."""
    if options.sim:
        return "simulated"
    if options.device and port == options.serial:
        return str(options.device)
    return f"\\\\.\\COM{port}" if sys.platform == "win32" else f"/dev/ttyS{port - 1}"


def _scan_bus(options: argparse.Namespace, bus: str, places: List[int],
              opening: Callable[[int], Any], deadline: float) -> int:
    answered, silent, left = 0, [], []
    for place in places:
        if time.monotonic() > deadline:
            left.append(place)
            continue
        found, text = _probe(lambda: opening(place))
        key = "address" if bus == "gpib" else "port"
        record: Dict[str, Any] = {"bus": bus, key: place, "answered": found}
        record["identity" if found else "reason"] = text
        if bus == "gpib":
            line = f"GPIB address {place}: " + (text if found else f"no answer: {text}")
        else:
            label = f"COM{place} ({_device(options, place)})"
            line = (f"{label}: group {options.group} user {options.user}: {text}" if found
                    else f"{label}: {text}")
        _report(options, record, line)
        answered += found
        silent += [] if found else [place]
    name = "GPIB" if bus == "gpib" else "RS-232"
    noun = ("address" if bus == "gpib" else "port") + ("" if len(places) == 1 else
                                                       ("es" if bus == "gpib" else "s"))
    summary = f"{name}: {answered} of {len(places)} {noun} answered"
    if silent and not options.verbose:
        summary += f" (no answer at {ranges_text(silent)})"
    if left:
        summary += f"; not tried within the limit: {ranges_text(left)}"
    record = {"bus": bus, "summary": True, "tried": len(places) - len(left),
              "answered": answered, "not_tried": left}
    if bus == "gpib":
        record["per_answer"] = GpibTimeout(code_for_seconds(options.answer_timeout, "")).name
        summary += f", {record['per_answer']} per answer"
    else:
        summary += f" at group {options.group} user {options.user}"
    _report(options, record, summary)
    return answered


def scan(options: argparse.Namespace) -> int:
    """Opens and closes each GPIB address (and COM port, when asked) and
    prints the identity of each that answers."""
    bus = options.bus or ("serial" if options.serial else "gpib")
    deadline = time.monotonic() + options.limit
    answered = 0
    with serving(options, gpib=bus in ("gpib", "both"), serial=bus in ("serial", "both")):
        if bus in ("gpib", "both"):
            from .meter import open_gpib
            answered += _scan_bus(options, "gpib", options.addresses,
                                  lambda address: open_gpib(address, options.answer_timeout),
                                  deadline)
        if bus in ("serial", "both"):
            from .meter import open_serial
            ports = options.ports
            if options.sim:
                # The simulated meter serves one port: the one the options name.
                ports = [options.serial or 1]
                if not options.json:
                    print(f"RS-232: with --sim only COM{ports[0]} is probed, where the "
                          f"simulated meter is")
            answered += _scan_bus(
                options, "serial", ports,
                lambda port: open_serial(port, options.baud, options.answer_timeout,
                                         options.bcc, options.group, options.user), deadline)
    return 0 if answered else EXIT_FAILURE


def add_scan(commands: Any, connection: AddOptions) -> None:
    command = commands.add_parser(
        "scan", help="look for meters: open and close each GPIB address (and COM port, when "
                     "asked) and print the identity of each that answers")
    command.add_argument("--bus", choices=("gpib", "serial", "both"),
                         help="default the bus the connection options name (GPIB, or RS-232 "
                              "with --serial)")
    command.add_argument("--addresses", type=number_list("tovrin_init_gpib", "address"),
                         default=list(range(1, 31)),
                         metavar="LIST", help="GPIB primary addresses to try, such as 1-3,7; "
                                              "default 1-30")
    command.add_argument("--ports", type=number_list("tovrin_init_serial", "COMPort"),
                         default=[1, 2, 3, 4], metavar="LIST",
                         help="COM ports to try, such as 1,3; default 1-4")
    command.add_argument("--answer-timeout", type=gpib_seconds, default=ANSWER_TIMEOUT,
                         metavar="SECONDS",
                         help=f"seconds to wait for an answer at each address or port, "
                              f"default {ANSWER_TIMEOUT:g}")
    command.add_argument("--limit", type=float, default=SCAN_LIMIT, metavar="SECONDS",
                         help=f"bound on the whole scan in seconds, default {SCAN_LIMIT:g}")
    command.add_argument("--verbose", action="store_true",
                         help="list every address that did not answer, with the driver's "
                              "reason")
    command.add_argument("--json", action="store_true",
                         help="one JSON object per line: each try, then a summary per bus")
    connection(command)
    command.set_defaults(run=scan)


COMMANDS = (add_idn, add_info, add_scan)
