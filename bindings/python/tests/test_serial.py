"""The package against tovrin-sim over RS-232 on a pty: the program messages
each meter received (its transcript, written when the line stops)."""

import math
import os
import time

import pytest

import tovrin
from support import IDENTITY

# The measurement wait over RS-232 polls both registers until the end of
# conversion shows.
POLL = ["*ESR?\n", ":STAT:OPER:EVEN?\n"]


def assert_measurement(messages):
    """One measurement: the start, polls, the fetch."""
    assert messages[:2] == [":STAT:OPER:EVEN?\n", ":INIT\n"]
    assert messages[-1] == ":FETCH?\n"
    polls = messages[2:-1]
    assert polls and len(polls) % 2 == 0 and polls == POLL * (len(polls) // 2)


def test_open_identifies_and_close_stops_the_line(serial_line):
    line = serial_line(meters=[(3, 7)], block_check=True)
    device = line.device
    assert os.path.exists(device)
    with line.open(reset=True) as meter:
        assert (meter.identity, meter.bus) == (IDENTITY, "serial")
    line.close()
    assert line.messages(3, 7) == ["*RST\n", "*IDN?\n"]
    assert not os.path.exists(device), "the pty outlived the program"


def test_measure_reads_the_test_object(serial_line):
    line = serial_line(resistance=0.25)
    with line.open() as meter:
        assert meter.measure() == tovrin.Reading(0.25, "OHM")
    line.close()
    messages = line.messages()
    assert messages[0] == "*IDN?\n"
    assert_measurement(messages[1:])


def test_tolerance_sorting_counts_the_readings(serial_line):
    line = serial_line(resistance=0.25, block_check=True)
    with line.open() as meter:
        meter.set_tolerance(lower=0.2, upper=0.3, nominal=0.25)
        meter.measure()
        meter.measure()
        assert meter.tolerance_counts() == (0, 2, 0, 2)
        # New limits start a new batch.
        meter.set_tolerance(lower=-80, upper=-60, nominal=0.5, percent=True)  # 0.1 .. 0.2
        meter.measure()
        assert meter.tolerance_counts() == (0, 0, 1, 1)
    line.close()
    assert line.messages()[1:8] == [":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:COMP:NOM 0.25\n",
                                    ":SORT:COMP:LLIMIT 0.2\n", ":SORT:COMP:HLIMIT 0.3\n",
                                    ":SORT:COMP:ACKN\n", "*ESR?\n"]


def test_cooling_curve_under_a_scaled_clock_lies_on_the_law(serial_line):
    cold, hot, tau, interval = 0.25, 0.3, 20.0, 0.1
    line = serial_line(resistance=cold, hot_resistance=hot, tau=tau, sample_interval=interval,
                       time_scale=100.0)
    with line.open() as meter:
        meter.set_cooling_curve(True)
        meter.init_cooling(delay=0.5)
        meter.start_cooling()
        time.sleep(0.3)  # 30 s of the meter's time
        meter.stop_cooling()
        curve = meter.cooling_curve()
    line.close()
    assert len(curve) >= 200 and curve.unit == "OHM"
    for t, value in curve:
        assert value == pytest.approx(cold + (hot - cold) * math.exp(-t / tau), rel=1e-6)
    assert line.messages()[-1] == "CCUR:DATA?\n"


def test_a_silent_line_raises_the_read_failure_and_the_next_open_works(serial_line):
    line = serial_line(faults={"silent": 1})
    with pytest.raises(tovrin.TovrinError) as caught:
        line.open(timeout=0.2)
    assert (caught.value.status, caught.value.name) == (231, "ERR_READ")
    with line.open() as meter:
        assert meter.identity == IDENTITY
    line.close()
    # The frame the meter did not answer never reached it.
    assert line.messages() == ["*IDN?\n"]


def test_the_line_refuses_a_meter_address_nobody_has(serial_line):
    line = serial_line(meters=[(1, 2)])
    with pytest.raises(tovrin.TovrinError) as caught:
        line.open(4, 4, timeout=0.2)
    assert caught.value.status == 231
    line.close()
    assert line.messages() == []


def test_a_program_that_refuses_its_options_says_why(serial_line):
    with pytest.raises(RuntimeError, match="--meter takes GROUP,USER with 0..15 each"):
        serial_line(meters=[(16, 1)])
    with pytest.raises(ValueError, match="no such faults of the line"):
        serial_line(faults={"nack": 1})
