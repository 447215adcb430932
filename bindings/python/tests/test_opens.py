"""The opens: time-outs in seconds on both buses (the GPIB one as the
NI-488.2 code the driver hands the bus), the command-line tool's defaults,
arguments refused before anything is opened, and a failure's whole detail."""

import ctypes
import math
import re
import subprocess

import pytest

import tovrin
from tovrin import GpibTimeout, defaults
from support import IDENTITY, tool_path

ADDRESS = 5


def bus_time_out(action):
    """The NI-488.2 code the open hands the bus (ibtmo), from the I/O trace."""
    tovrin.trace_enable(True)
    try:
        action()
    finally:
        tovrin.trace_enable(False)
    codes = re.findall(r" ibtmo ud \d+ tmo (\d+):", tovrin.trace_read())
    return [int(code) for code in codes]


# (timeout, the code the bus gets): the smallest that waits at least as long.
GPIB_TIMEOUTS = [(2, 12), (2.0, 12), (0.3, 10), (0.0005, 5), (1000, 17), (GpibTimeout.T30ms, 8),
                 (GpibTimeout.TNONE, 0)]


@pytest.mark.parametrize("timeout, code", GPIB_TIMEOUTS)
def test_a_gpib_time_out_in_seconds_becomes_the_code_that_covers_it(gpib, timeout, code):
    assert bus_time_out(lambda: tovrin.open_gpib(ADDRESS, timeout=timeout).close()) == [code]


def test_the_gpib_defaults_are_address_5_and_10_seconds(gpib):
    def open_default():
        with tovrin.open_gpib() as meter:
            assert meter.identity == IDENTITY
    assert bus_time_out(open_default) == [int(GpibTimeout.T10s)]
    assert gpib.messages(ADDRESS)[0] == "*IDN?\n"


# (timeout, the exception, its message): refused before the library is asked.
GPIB_REFUSED = [
    (0, ValueError, "timeout: 0 s is not a time-out above 0 s (GpibTimeout.TNONE waits "
                    "without end)"),
    (-1.5, ValueError, "timeout: -1.5 s is not a time-out above 0 s (GpibTimeout.TNONE waits "
                       "without end)"),
    (math.nan, ValueError, "timeout: nan s is not a time-out above 0 s (GpibTimeout.TNONE "
                           "waits without end)"),
    (1000.5, ValueError, "timeout: 1000.5 s is above the longest NI-488.2 time-out, 1000 s "
                         "(T1000s)"),
    (3000, ValueError, "timeout: 3000 s is above the longest NI-488.2 time-out, 1000 s "
                       "(T1000s)"),
    ("2", TypeError, "timeout: a time-out is a number of seconds, not str '2'"),
    (True, TypeError, "timeout: a time-out is a number of seconds, not bool True"),
    (None, TypeError, "timeout: None is no time-out; give seconds, or GpibTimeout.TNONE to "
                      "wait without end"),
]


@pytest.mark.parametrize("timeout, error, message", GPIB_REFUSED)
def test_a_gpib_time_out_that_is_no_time_out_is_refused_before_the_open(gpib, timeout, error,
                                                                       message):
    tovrin.trace_enable(True)
    with pytest.raises(error) as caught:
        tovrin.open_gpib(ADDRESS, timeout=timeout)
    tovrin.trace_enable(False)
    assert str(caught.value) == message
    assert tovrin.trace_read() == ""  # not even ibdev
    assert gpib.messages(ADDRESS) == []


def test_the_serial_defaults_reach_the_simulated_meter(serial_line):
    # Group 1, user 2, 2 s, as the tool and tovrin-sim have them.
    line = serial_line()
    assert line.meters == [(defaults.GROUP, defaults.USER)] == [(1, 2)]
    with tovrin.open_serial(1) as meter:
        assert meter.identity == IDENTITY
    line.close()
    assert line.messages() == ["*IDN?\n"]


SERIAL_REFUSED = [
    (dict(timeout=-0.5), ValueError, "timeout: -0.5 is outside 0..72000"),
    (dict(timeout=72001), ValueError, "timeout: 72001 is outside 0..72000"),
    (dict(timeout="1"), TypeError, "timeout: takes a number, not str '1'"),
    (dict(group=16), ValueError, "group: 16 is outside 0..15"),
    (dict(user=-1), ValueError, "user: -1 is outside 0..15"),
    (dict(baud=300), ValueError, "baud: 300 is outside 1200..19200"),
    (dict(block_check=2), TypeError, "block_check: takes True or False, not 2"),
]


@pytest.mark.parametrize("arguments, error, message", SERIAL_REFUSED)
def test_serial_arguments_out_of_bounds_are_refused_before_the_open(serial_line, arguments,
                                                                    error, message):
    line = serial_line()
    with pytest.raises(error) as caught:
        tovrin.open_serial(1, **arguments)
    assert str(caught.value) == message
    line.close()
    assert line.messages() == []
    with pytest.raises(ValueError, match=r"^port: 5 is outside 1..4$"):
        tovrin.open_serial(5)


def test_the_defaults_are_the_command_line_tool_s(driver_path):
    usage = subprocess.run([tool_path(), "--help"], capture_output=True, text=True,
                           timeout=30).stdout
    usage = " ".join(usage.split())
    stated = {
        "GPIB primary address, default": defaults.GPIB_ADDRESS,
        "default": defaults.GPIB_TIMEOUT,  # the GPIB bus time-out's: "default 10 s"
        "baud rate, default": defaults.BAUD_RATE,
        "per read and write in seconds, default": defaults.SERIAL_TIMEOUT,
        "serial group address, default": defaults.GROUP,
        "serial user address, default": defaults.USER,
    }
    for words, value in stated.items():
        pattern = (r"time-out that covers it: [^;]*\); default ([\d.]+) s" if words == "default"
                   else re.escape(words) + r" ([\d.]+)")
        found = re.search(pattern, usage)
        assert found, words
        assert float(found.group(1)) == value, words


def test_a_failure_s_detail_is_the_library_s_whole_text(driver_path):
    # A device path long enough that the library's account fills its buffer.
    device = "/nonexistent/" + "d" * 120
    tovrin.set_serial_device(4, device)
    try:
        with pytest.raises(tovrin.TovrinError) as caught:
            tovrin.open_serial(4, timeout=0.1)
    finally:
        tovrin.set_serial_device(4, None)
    error = caught.value
    # The same text the library gives this thread when asked again.
    detail = ctypes.create_string_buffer(150)
    assert tovrin.raw.tovrin_error_detail(detail) == 0
    assert error.detail == detail.value.decode() and len(error.detail) == 149
    assert error.detail.startswith("tovrin_init_serial(instrument 0, RS-232): "
                                   "TOVRIN_COM_ERR_OPEN: open /nonexistent/ddd")
    assert (error.status, error.name) == (-101, "COM_ERR_OPEN")
    assert str(error).endswith(f" [{error.detail}]")
