"""python -m tovrin: the tool's read-only commands over its connection
options, saying what the tool says, with its exit status."""

import json
import subprocess

import pytest

from support import IDENTITY, run_python, tool_path


def package(*arguments):
    return run_python("-m", "tovrin", *arguments)


def the_tool(*arguments):
    return subprocess.run([tool_path(), *arguments], capture_output=True, text=True,
                          timeout=120)


# Connection options before or after the command, as the tool takes them.
SAME_AS_THE_TOOL = [
    ["--sim", "idn"],
    ["idn", "--sim", "--gpib", "7"],
    ["--sim", "--serial", "2", "--group", "3", "--user", "4", "idn"],
    ["--sim", "scan", "--addresses", "4-6"],
    ["--sim", "scan", "--addresses", "4-6", "--verbose"],
    ["--sim", "--serial", "1", "scan", "--bus", "both", "--addresses", "5,6"],
]


@pytest.mark.parametrize("arguments", SAME_AS_THE_TOOL)
def test_a_command_prints_what_the_tool_prints(driver_path, arguments):
    ours, tools = package(*arguments), the_tool(*arguments)
    assert (ours.returncode, ours.stdout) == (tools.returncode, tools.stdout), ours.stderr
    assert ours.returncode == 0


def test_a_scan_s_json_lines_are_the_tool_s(driver_path):
    arguments = ["--sim", "scan", "--addresses", "4-6", "--json"]
    ours, tools = package(*arguments), the_tool(*arguments)
    assert [json.loads(line) for line in ours.stdout.splitlines()] == \
        [json.loads(line) for line in tools.stdout.splitlines()]


# (arguments, what stderr says): refused before anything is opened, status 2.
USAGE_ERRORS = [
    (["--gpib", "31", "idn"], "argument --gpib: 31 is outside 0..30"),
    (["idn", "--timeout", "0"], "argument --timeout: 0 s is not a time-out above 0 s"),
    (["idn", "--timeout", "3000"],
     "argument --timeout: 3000 s is above the longest NI-488.2 time-out, 1000 s (T1000s)"),
    (["--serial", "5", "idn"], "argument --serial: 5 is outside 1..4"),
    (["--serial", "1", "--group", "16", "idn"], "argument --group: 16 is outside 0..15"),
    (["--baud", "fast", "idn"], "argument --baud: fast is not a whole number"),
    (["scan", "--addresses", "1-40"], "argument --addresses: 31 is outside 0..30"),
    (["measure"], "argument COMMAND: invalid choice: 'measure'"),
]


@pytest.mark.parametrize("arguments, message", USAGE_ERRORS)
def test_a_usage_error_names_the_option_and_exits_2(arguments, message):
    result = package(*arguments)
    assert result.returncode == 2
    assert message in result.stderr
    assert result.stdout == ""


def test_a_failure_says_what_failed_and_exits_1(driver_path):
    result = package("--serial", "4", "--device", "/nonexistent/tty", "idn")
    assert result.returncode == 1
    assert result.stderr.splitlines() == [
        "tovrin: tovrin_init_serial failed: error -101 (COM_ERR_OPEN): serial port: the device "
        "could not be opened; or SCPI -101 Invalid character",
        "tovrin:   tovrin_init_serial(instrument 0, RS-232): TOVRIN_COM_ERR_OPEN: open "
        "/nonexistent/tty: No such file or directory (errno 2)"]


def test_info_reports_the_driver_and_with_sim_the_meter(driver_path):
    result = package("--sim", "info", "--json")
    assert result.returncode == 0, result.stderr
    report = json.loads(result.stdout)
    assert report["driver_file"] == driver_path and report["driver_version"] == "1.0.0"
    assert (report["where"], report["identity"], report["firmware_revision"]) == \
        ("GPIB address 5 (simulated meter)", IDENTITY, "1.0")
    plain = package("info")
    assert plain.returncode == 0
    assert f"driver file: {driver_path}\n" in plain.stdout and "identity" not in plain.stdout


def test_the_trace_shows_the_dialogue_on_stderr(driver_path):
    result = package("--sim", "--trace", "idn")
    assert result.stdout == IDENTITY + "\n"
    assert ' ibwrt ud 1: ibsta 0x0100 ibcntl 6 "*IDN?\\n"' in result.stderr
