"""Arguments checked before the call against the bounds and choices of the
API description: a wrong one raises ValueError or TypeError naming the
parameter, its value and what it may be, and the meter receives nothing;
choices are taken as the enum, its member's name and the tool's words."""

import math

import pytest

import tovrin
from tovrin import CurrentShape, DisplayMode, Frequency, KeyboardAccess, Range, Resolution

ADDRESS = 5


@pytest.fixture
def meter(gpib):
    with gpib.open(ADDRESS) as opened:
        yield opened


def sent_by(gpib, action):
    before = len(gpib.messages(ADDRESS))
    action()
    return gpib.messages(ADDRESS)[before:]


# (call, the exception, its whole message)
REFUSED = [
    (lambda m: m.configure_sequence(averaging=1000), ValueError,
     "averaging: 1000 is outside 1..255"),
    (lambda m: m.configure_sequence(averaging=0), ValueError, "averaging: 0 is outside 1..255"),
    (lambda m: m.configure_sequence(time_base=10), ValueError, "time_base: 10 is outside 1..9"),
    (lambda m: m.configure_sequence(pause=2.5), TypeError,
     "pause: takes a whole number, not float 2.5"),
    (lambda m: m.configure_sequence(averaging=True), TypeError,
     "averaging: takes a whole number, not True"),
    (lambda m: m.configure_sequence(frequency=55), ValueError,
     "frequency: 55 is not one of 16.7, 50, 60 (nor the name of a Frequency member)"),
    (lambda m: m.configure_mode(range="3m"), ValueError,
     "range: '3m' is not one of auto, 200u, 2m, 20m, 200m, 2, 20, 200, 2k, 20k (nor the name "
     "of a Range member)"),
    (lambda m: m.configure_mode(range=Resolution.HIGH), TypeError,
     "range: takes a Range (or its name, or one of auto, 200u, 2m, 20m, 200m, 2, 20, 200, 2k, "
     "20k), not <Resolution.HIGH: 2>"),
    (lambda m: m.configure_mode(range=None), TypeError,
     "range: takes a Range (or its name, or one of auto, 200u, 2m, 20m, 200m, 2, 20, 200, 2k, "
     "20k), not None"),
    (lambda m: m.configure_mode(resolution="best"), ValueError,
     "resolution: 'best' is not one of low, medium, high (nor the name of a Resolution member)"),
    (lambda m: m.configure_current(shape="sine"), ValueError,
     "shape: 'sine' is not one of unipolar, bipolar, constant (nor the name of a CurrentShape "
     "member)"),
    (lambda m: m.set_coefficient(11, 3930), ValueError, "number: 11 is outside 1..10"),
    (lambda m: m.set_coefficient(1, 2**31), ValueError,
     "ppm_per_kelvin: 2147483648 does not fit a C int"),
    (lambda m: m.set_correction(manual_temperature=1000), ValueError,
     "manual_temperature: 1000 is outside -70..999.989990234375"),
    (lambda m: m.set_tolerance(lower=math.nan, upper=1, nominal=1), ValueError,
     "lower: nan is not a finite number"),
    (lambda m: m.set_tolerance(lower="1", upper=1, nominal=1), TypeError,
     "lower: takes a number, not str '1'"),
    (lambda m: m.set_classes([1.0] * 7 + [math.inf], nominal=4.0), ValueError,
     "limits[7]: inf is not a finite number"),
    (lambda m: m.set_contrast(2.0), ValueError, "contrast: 2.0 is outside 0..1"),
    (lambda m: m.set_display_mode("rho"), ValueError,
     "mode: 'rho' is not one of ohm-per-m, ohm-per-km, ohm-per-10ft, ohm-per-kft, deviation, "
     "resistivity, resistivity-by-mass, conductivity, conductivity-by-mass (nor the name of a "
     "DisplayMode member)"),
    (lambda m: m.set_keyboard(access="none"), ValueError,
     "access: 'none' is not one of full, range, measurement (nor the name of a KeyboardAccess "
     "member)"),
    (lambda m: m.set_cooling_curve("yes"), TypeError, "enabled: takes True or False, not 'yes'"),
    (lambda m: m.init_cooling(delay=math.inf), ValueError, "delay: inf is not a finite number"),
    (lambda m: m.cooling_curve(max_records=-1), ValueError, "max_records: -1 is less than 0"),
    (lambda m: m.send(5), TypeError, "a text for the instrument is a str or bytes, not int 5"),
]


@pytest.mark.parametrize("call, error, message", REFUSED)
def test_a_wrong_argument_is_named_and_nothing_is_sent(gpib, meter, call, error, message):
    before = len(gpib.messages(ADDRESS))
    with pytest.raises(error) as caught:
        call(meter)
    assert str(caught.value) == message
    assert gpib.messages(ADDRESS)[before:] == []


MODE_2M = [":INIT:CONT 0\n", ":SENSE:RES:RANG 1MOHM\n", ":SENSE:RES:RES DEF\n"]
SEQUENCE_DEFAULTS = [":SENSE:RES:APER 1\n", ":SENSE:RES:AVER 1\n", ":SENSE:RES:PAUS 1\n"]

# (the spellings of one call, the messages each must send)
SPELLINGS = [
    ([lambda m: m.configure_mode(range=Range.R2m), lambda m: m.configure_mode(range="2m"),
      lambda m: m.configure_mode(range="2M"), lambda m: m.configure_mode(range="r2m")],
     MODE_2M),
    # A plain number is the tool's word: 2 is the 2 ohm range, not the code 2.
    ([lambda m: m.configure_mode(range=2), lambda m: m.configure_mode(range=2.0),
      lambda m: m.configure_mode(range="2")],
     [":INIT:CONT 0\n", ":SENSE:RES:RANG 1OHM\n", ":SENSE:RES:RES DEF\n"]),
    ([lambda m: m.configure_mode(mode="repeat", range="auto", resolution="high"),
      lambda m: m.configure_mode(mode="REPETITION", range="AUTO", resolution=Resolution.HIGH)],
     [":INIT:CONT 1\n", ":SENSE:RES:RANG:AUTO ON\n", ":SENSE:RES:RES MAX\n"]),
    ([lambda m: m.configure_sequence(frequency=16.7), lambda m: m.configure_sequence(
        frequency="16"), lambda m: m.configure_sequence(frequency=Frequency.HZ16)],
     [":SENSE:LFR 16.7\n"] + SEQUENCE_DEFAULTS),
    ([lambda m: m.configure_sequence(frequency=60), lambda m: m.configure_sequence(
        frequency="HZ60")],
     [":SENSE:LFR 60\n"] + SEQUENCE_DEFAULTS),
    ([lambda m: m.configure_current(shape="pulse", level="large", loading="inductive"),
      lambda m: m.configure_current(shape=CurrentShape.BIPOLAR, level="LARGE",
                                    loading="inductive")],
     [":SOUR:FUNC PULSE\n", ":SOUR:CURR:REF:STAT OFF\n", ":SOUR:CURR MAX\n",
      ":SENS:RES:LOAD COMP\n"]),
    ([lambda m: m.configure_current(shape="constant"), lambda m: m.configure_current(
        shape="CONSTANT")],
     [":SOUR:FUNC CONS\n", ":SOUR:CURR:REF:STAT OFF\n", ":SOUR:CURR DEF\n",
      ":SENS:RES:LOAD REAL\n"]),
    ([lambda m: m.configure_grounding("float")], [":INPUT:LOW FLOAT\n"]),
    ([lambda m: m.set_display_mode("ohm-per-km", length=2),
      lambda m: m.set_display_mode(DisplayMode.OHM_PER_KM, length=2)],
     [":CALC:STATE OFF\n", ":CALC:MATH R/LENGTH0[KM]\n", ":TRACE:DATA LENGTH0,2\n", "\n",
      ":CALC:STATE ON\n", "\n"]),
    ([lambda m: m.set_keyboard(access="range"), lambda m: m.set_keyboard(
        access=KeyboardAccess.RANGE)],
     [":SYST:KEYB:ACC RANG\n", ":SYST:KLOC 0\n", "\n"]),
]


@pytest.mark.parametrize("calls, expected", SPELLINGS)
def test_each_spelling_of_a_choice_sends_the_same(gpib, meter, calls, expected):
    for call in calls:
        assert sent_by(gpib, lambda: call(meter)) == expected
    assert meter.error() == 0


def test_a_check_the_description_cannot_state_is_the_driver_s(driver_path):
    # The cold temperature must lie above -conductorConstant: two arguments
    # together, which only the library checks. Its status, name, text and
    # detail come through.
    with pytest.raises(tovrin.TovrinError) as caught:
        tovrin.temperature_rise(0.005, cold_resistance=0.004, cold_temperature=-300,
                                coolant_temperature=20)
    error = caught.value
    assert (error.status, error.name, error.function) == (-3, None, "tovrin_cool_temperature_rise")
    assert error.text == ("argument check 3 of the call failed (the 3rd checked argument); "
                          "nothing was sent")
    assert error.detail.startswith("tovrin_cool_temperature_rise(")
