"""The package against the simulated meter over GPIB: what each method sends,
in order, and what it gives back."""

import math

import pytest

import tovrin
from tovrin import (CurrentLevel, CurrentShape, DisplayMode, Frequency, Ground, KeyboardAccess,
                    Loading, Range, Resolution)
from support import IDENTITY

ADDRESS = 5


@pytest.fixture
def meter(gpib):
    with gpib.open(ADDRESS) as opened:
        yield opened


def exchange(gpib, action):
    """What action returned, and the messages the meter received meanwhile."""
    before = len(gpib.messages(ADDRESS))
    result = action()
    return result, gpib.messages(ADDRESS)[before:]


def sent_by(gpib, action):
    return exchange(gpib, action)[1]


def refused_unsent(gpib, action, error):
    """Runs action, which must raise error before anything reaches the meter."""
    before = len(gpib.messages(ADDRESS))
    with pytest.raises(error) as caught:
        action()
    assert gpib.messages(ADDRESS)[before:] == []
    return caught.value


def test_open_with_reset_identifies_and_sets_up_the_meter(gpib):
    with tovrin.open_gpib(ADDRESS, timeout=tovrin.GpibTimeout.T3s, reset=True) as meter:
        assert meter.identity == IDENTITY
        assert meter.bus == "gpib"
        assert 1 <= meter.instrument_id <= tovrin.Limit.INSTR
    assert meter.closed
    assert gpib.device_clear_count(ADDRESS) == 1
    assert gpib.messages(ADDRESS) == ["*RST\n", "*CLS\n", "*IDN?\n", "STAT:OPER:ENAB 512\n",
                                      "*ESE 8\n", "*SRE 160\n"]


def test_an_address_taken_off_the_bus_has_no_listener(gpib):
    gpib.set_present(ADDRESS, False)
    with pytest.raises(tovrin.TovrinError) as caught:
        tovrin.open_gpib(ADDRESS, timeout=tovrin.GpibTimeout.T3s)
    assert caught.value.detail.endswith("ibwrt ENOL (iberr 2)")
    assert gpib.messages(ADDRESS) == []
    gpib.set_present(ADDRESS, True)
    with tovrin.open_gpib(ADDRESS, timeout=tovrin.GpibTimeout.T3s) as meter:
        assert meter.identity == IDENTITY


def test_measure_gives_the_test_object_as_a_reading(gpib, meter):
    gpib.set_resistance(ADDRESS, 0.0123)
    meter.configure_mode(resolution=Resolution.HIGH)
    reading, sent = exchange(gpib, meter.measure)
    assert reading == tovrin.Reading(0.0123, "OHM")
    # The stale end of conversion is read away before the start; the wait ends
    # with the service request, the register query and the fetch.
    assert sent == [":STAT:OPER:EVEN?\n", ":INIT\n", ":STAT:OPER:EVEN?\n", ":FETCH?\n"]


# (call, the messages the meter must receive): keyword arguments land in
# the C call's positional order.
SETTINGS = [
    (lambda m: m.configure_sequence(frequency=Frequency.HZ60, time_base=2, averaging=3, pause=4),
     [":SENSE:LFR 60\n", ":SENSE:RES:APER 2\n", ":SENSE:RES:AVER 3\n", ":SENSE:RES:PAUS 4\n"]),
    (lambda m: m.configure_mode(range=Range.R2m, resolution=Resolution.LOW),
     [":INIT:CONT 0\n", ":SENSE:RES:RANG 1MOHM\n", ":SENSE:RES:RES MIN\n"]),
    (lambda m: m.configure_current(shape=CurrentShape.BIPOLAR, level=CurrentLevel.LARGE,
                                   loading=Loading.INDUCTIVE),
     [":SOUR:FUNC PULSE\n", ":SOUR:CURR:REF:STAT OFF\n", ":SOUR:CURR MAX\n",
      ":SENS:RES:LOAD COMP\n"]),
    (lambda m: m.configure_grounding(Ground.FLOAT), [":INPUT:LOW FLOAT\n"]),
    (lambda m: m.set_coefficient(3, 3930), [":SENS:CORR:TCOM:TCO3 3930\n"]),
    (lambda m: m.set_correction(True, manual_temperature=23.5),
     [":SENS:CORR:TCOM:AUTO 0\n", ":SENS:CORR:TCOM:MAN 23.5\n", ":SENS:CORR 1\n"]),
    (lambda m: m.set_correction(False, automatic=True),
     [":SENS:CORR:TCOM:AUTO 1\n", ":SENS:CORR 0\n"]),
    (lambda m: m.set_display_mode(DisplayMode.RESISTIVITY, length=2, cross_section=1.5),
     [":CALC:STATE OFF\n", ":CALC:MATH RHO1\n", ":TRACE:DATA LENGTH1,2\n",
      ":TRACE:DATA AREA,1.5\n", ":CALC:STATE ON\n", "\n"]),
    (lambda m: m.calculation_off(), [":CALC:STATE OFF\n"]),
    (lambda m: m.set_display(False), [":DISP:ENAB 0\n", "\n"]),
    (lambda m: m.set_contrast(0.25), [":DISP:CONT 0.25\n"]),
    (lambda m: m.set_outputs(pin3=True), [":OUTP:TTLTRG0:LEVEL 0\n", ":OUTP:TTLTRG1:LEVEL 1\n"]),
    (lambda m: m.set_keyboard(locked=True, access=KeyboardAccess.MEASUREMENT),
     [":SYST:KEYB:ACC MEAS\n", ":SYST:KLOC 1\n", "\n"]),
    (lambda m: m.set_beeper(False), [":SYSTEM:BEEPER 0\n"]),
    (lambda m: m.sorting_off(), [":SORT:STATE 0\n"]),
]


@pytest.mark.parametrize("call, expected", SETTINGS)
def test_settings_reach_the_meter_as_sent_and_are_taken(gpib, meter, call, expected):
    assert sent_by(gpib, lambda: call(meter)) == expected
    assert meter.error() == 0


def test_tolerance_sorting_counts_each_reading(gpib, meter):
    sent = sent_by(gpib, lambda: meter.set_tolerance(lower=-1, upper=1, nominal=0.0123,
                                                     percent=True))
    assert sent == [":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:COMP:NOM 0.0123\n",
                    ":SORT:COMP:LLIMIT -1PCT\n", ":SORT:COMP:HLIMIT 1PCT\n", ":SORT:COMP:ACKN\n",
                    "*ESR?\n"]
    for ohm in (0.0120, 0.0123, 0.0125, 0.01235):
        gpib.set_resistance(ADDRESS, ohm)
        meter.measure()
    assert meter.tolerance_counts() == tovrin.ToleranceCounts(below=1, inside=2, above=1,
                                                              total=4)
    meter.reset_tolerance_counts()
    assert meter.tolerance_counts() == (0, 0, 0, 0)


def test_classification_counts_each_reading_in_its_class(gpib, meter):
    meter.set_classes([0.001 * k for k in range(1, 9)], nominal=0.004)
    for ohm in (0.0005, 0.0035, 0.0035, 0.0095):
        gpib.set_resistance(ADDRESS, ohm)
        meter.measure()
    assert meter.class_counts() == tovrin.ClassCounts((1, 0, 0, 2, 0, 0, 0, 0, 1), 4)


def test_a_classification_of_other_than_eight_limits_sends_nothing(gpib, meter):
    for limits in ([0.001] * 7, [0.001] * 9):
        error = refused_unsent(gpib, lambda: meter.set_classes(limits, nominal=0.004),
                               ValueError)
        assert "takes 8 limits" in str(error)


def test_limits_the_meter_refuses_raise_its_error_number(meter):
    with pytest.raises(tovrin.TovrinError) as caught:
        meter.set_tolerance(lower=0.02, upper=0.01, nominal=0.0123)
    error = caught.value
    assert (error.status, error.name, error.function) == (-222, None, "tovrin_comp_limit")
    # The library's text and detail, not only the table's text of any other code.
    assert error.text == "SCPI -222 Data out of range"
    assert error.detail == ('tovrin_comp_limit(instrument 1, GPIB): status -222: '
                            'the meter\'s error queue: -222,"Data out of range"')


# A winding of 4 milli-ohm cold, 5 hot, tau 20 s, sampled every 0.1 s
# after a delay of 0.5 s.
COLD, HOT, TAU, INTERVAL, DELAY = 0.004, 0.005, 20.0, 0.1, 0.5


def record(gpib, meter, seconds):
    gpib.set_resistance(ADDRESS, COLD)
    gpib.set_cooling_law(ADDRESS, hot_resistance=HOT, tau=TAU, sample_interval=INTERVAL)
    meter.set_cooling_curve(True)
    meter.init_cooling(clear_memory=True, delay=DELAY)
    meter.remove_load()
    meter.start_cooling()
    gpib.advance_clock(seconds)
    meter.stop_cooling()


def test_cooling_curve_reads_back_every_record_on_the_law(gpib, meter):
    sent = sent_by(gpib, lambda: record(gpib, meter, 30.0))
    assert sent == [":CCUR:STATE 1\n", ":CCUR:CLE\n", ":CCUR:DEL 0.5\n", ":CCUR:CHAR OFF\n",
                    ":CCUR:INIT\n", ":CCUR:ABOR\n", "\n"]
    held = gpib.cooling_record_count(ADDRESS)
    assert 295 <= held <= 320
    curve = meter.cooling_curve()
    assert gpib.messages(ADDRESS)[-1] == "CCUR:DATA?\n"
    assert len(curve) == held and curve.unit == "OHM"
    time, value = curve[0]
    assert time >= DELAY
    for (time, value), (earlier, _) in zip(curve[1:], curve):
        assert time - earlier == pytest.approx(INTERVAL, abs=1.5e-3)
    for time, value in curve:
        assert value == pytest.approx(COLD + (HOT - COLD) * math.exp(-time / TAU), rel=1e-6)
    fit = curve.fit()
    assert fit.r0 == pytest.approx(HOT, rel=1e-5)
    assert fit.tau == pytest.approx(TAU, rel=1e-3)


def test_cooling_read_out_is_bounded_and_says_when_records_do_not_fit(gpib, meter):
    record(gpib, meter, 30.0)
    with pytest.raises(tovrin.TovrinError) as caught:
        meter.cooling_curve(max_records=100)
    assert (caught.value.status, caught.value.name) == (239, "ERR_TOO_MANY_RECORDS")
    # The rest of the answer was read and dropped: the next exchange is clean.
    assert meter.query("*IDN?") == IDENTITY


def test_cooling_reference_values_read_back(meter):
    meter.set_cold_resistance(0.00123)
    meter.set_temperature1(75.5)
    meter.set_temperature2(30.25)
    assert meter.cold_resistance() == tovrin.Reading(0.00123, "OHM")
    assert (meter.temperature1(), meter.temperature2()) == (75.5, 30.25)


def test_a_device_error_in_the_measurement_raises_its_code(gpib, meter):
    gpib.inject_fault(ADDRESS, tovrin.sim.Fault.DEVICE_ERROR)
    with pytest.raises(tovrin.TovrinError) as caught:
        meter.measure()
    error = caught.value
    assert (error.status, error.name, error.function) == (322, None, "tovrin_meas_read")
    assert error.text == "the instrument reported its own device-dependent error 22; " \
                         "measurement aborted"
    assert str(error).startswith(f"tovrin_meas_read: error 322: {error.text} [")
    assert error.detail == ('tovrin_meas_read(instrument 1, GPIB): status 322: '
                            'the meter\'s error queue: 22,"Measuring current fault"')


def test_scpi_send_and_query_and_local(gpib, meter):
    meter.send("*CLS")
    assert meter.query("*IDN?;*TST?") == IDENTITY + ";0"
    assert gpib.is_remote(ADDRESS)
    meter.local()
    assert not gpib.is_remote(ADDRESS)
    assert gpib.messages(ADDRESS)[-2:] == ["*CLS\n", "*IDN?;*TST?\n"]


def test_a_text_with_a_nul_byte_is_refused_before_the_wire(gpib, meter):
    error = refused_unsent(gpib, lambda: meter.send("*RST\0*CLS"), ValueError)
    assert "NUL" in str(error)


def test_revision_and_the_trace_of_the_bus_calls(meter, monkeypatch):
    assert meter.revision() == tovrin.Revision("1.0.0", "1.0")
    tovrin.trace_enable(True)
    for _ in range(3):
        meter.query("*IDN?")
    tovrin.trace_enable(False)
    # Read in pieces of about one line: the drain goes on until nothing is left.
    monkeypatch.setattr(tovrin._platform, "TRACE_CHUNK", 150)
    lines = tovrin.trace_read().splitlines()
    assert [line.split()[1:4] for line in lines] == [["GPIB", "1", "ibwrt"],
                                                     ["GPIB", "1", "ibrd"]] * 3
    assert lines[0].endswith('"*IDN?\\n"')
    assert tovrin.trace_read() == ""
