"""Which instrument a Meter's calls reach: its own bus while another bus has
the driver's attention, nothing once it is closed."""

import ctypes

import pytest

import tovrin

ADDRESS = 5


def test_meters_on_both_buses_each_reach_their_own_instrument(gpib, serial_line):
    gpib.set_resistance(ADDRESS, 0.0123)
    line = serial_line(resistance=0.25)
    with gpib.open(ADDRESS) as on_gpib, line.open() as on_serial:
        # Both have slot 1, and the serial open made RS-232 the driver's bus.
        assert on_gpib.instrument_id == on_serial.instrument_id == 1
        before = len(gpib.messages(ADDRESS))
        assert on_gpib.measure().value == 0.0123
        assert on_serial.measure().value == 0.25
        assert on_gpib.query("*IDN?") == on_serial.query("*IDN?")
        assert gpib.messages(ADDRESS)[before:][-2:] == [":FETCH?\n", "*IDN?\n"]
    line.close()
    assert line.messages()[-2:] == [":FETCH?\n", "*IDN?\n"]


def test_a_closed_meter_never_reaches_the_instrument_that_took_its_slot(gpib):
    first = gpib.open(ADDRESS)
    first.close()
    second = gpib.open(6)
    assert second.instrument_id == first.instrument_id
    for call in (first.measure, lambda: first.query("*IDN?")):
        with pytest.raises(tovrin.TovrinError) as caught:
            call()
        assert (caught.value.status, caught.value.name) == (232, "ERR_NOT_OPEN")
    first.close()  # a second close does nothing
    assert gpib.messages(6) == ["*IDN?\n", "STAT:OPER:ENAB 512\n", "*ESE 8\n", "*SRE 160\n"]
    assert gpib.messages(ADDRESS)[-1] == "*SRE 160\n"


def test_the_library_itself_answers_a_closed_slot_with_232(gpib):
    meter = gpib.open(ADDRESS)
    slot = meter.instrument_id
    meter.close()
    value, unit = ctypes.c_double(), tovrin.raw.buffer()
    assert tovrin.raw.tovrin_meas_read(slot, ctypes.byref(value), unit) == 232
    assert tovrin.raw.tovrin_close(slot) == 232


def test_a_raw_open_is_followed_by_the_meters(gpib, serial_line):
    gpib.set_resistance(ADDRESS, 0.0123)
    serial_line(resistance=0.25)  # COM1 is the line
    with gpib.open(ADDRESS) as on_gpib:
        identity, slot = tovrin.raw.buffer(), ctypes.c_int()
        assert tovrin.raw.tovrin_init_serial(1, 9600, 1.0, 0, 1, 2, identity, 0,
                                             ctypes.byref(slot)) == 0
        assert on_gpib.measure().value == 0.0123
        tovrin.raw.tovrin_init_serial(0, 9600, 1.0, 0, 0, 0, None, 0, ctypes.byref(slot))
        assert tovrin.raw.tovrin_close(1) == 0


def test_a_failure_s_detail_is_its_own_call_s_on_its_own_bus(gpib, serial_line):
    line = serial_line()
    with gpib.open(ADDRESS) as on_gpib, line.open() as on_serial:
        for meter, bus in ((on_gpib, "GPIB"), (on_serial, "RS-232"), (on_gpib, "GPIB")):
            with pytest.raises(tovrin.TovrinError) as caught:
                meter.send("*CLS;" * 31)  # 155 characters: the library refuses it
            assert (caught.value.status, caught.value.name) == (238, "ERR_TEXT_TOO_LONG")
            assert caught.value.detail.startswith(f"tovrin_send_scpi(instrument 1, {bus}): ")
    line.close()
    assert line.messages() == ["*IDN?\n"]
