"""Meter methods: the cooling curve, its set-up and its read-out."""

import ctypes

from ._text import BUFFER_SIZE, decode
from .readings import CoolingCurve, Reading

# Room for the read-out: the meter holds far fewer records (2000 in the
# simulated meter); tovrin_cool_read_meas_max never writes past it.
DEFAULT_MAX_RECORDS = 10000


def _flag(value):
    return 1 if value else 0


class CoolingFunctions:
    """Cooling curve."""

    def set_cooling_curve(self, enabled=True):
        """Switches the cooling-curve function on or off (off stops a recording)."""
        self._call("tovrin_cool_state", _flag(enabled))

    def init_cooling(self, *, clear_memory=True, delay=0.0):
        """Empties the record memory (clear_memory) and sets the delay in seconds
        from the start of a recording to its first sample."""
        self._call("tovrin_cool_meas_init", _flag(clear_memory), float(delay))

    def set_cold_resistance(self, ohm):
        """Enters the cold resistance."""
        self._call("tovrin_cool_man_Rk", float(ohm))

    def start_cold_resistance(self):
        """Starts measuring the cold resistance (until stop_cold_resistance)."""
        self._call("tovrin_cool_meas_Rk_start")

    def stop_cold_resistance(self):
        self._call("tovrin_cool_meas_Rk_stop")

    def cold_resistance(self):
        """The cold resistance, entered or measured, as a Reading."""
        value = ctypes.c_double(0.0)
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_cool_read_RK", ctypes.byref(value), unit)
        return Reading(value.value, decode(unit))

    def set_temperature1(self, celsius=None):
        """Temperature 1: entered in degrees Celsius, or measured with None."""
        self._temperature("tovrin_cool_meas_t1", celsius)

    def set_temperature2(self, celsius=None):
        """Temperature 2: entered in degrees Celsius, or measured with None."""
        self._temperature("tovrin_cool_meas_t2", celsius)

    def temperature1(self):
        return self._read_temperature("tovrin_cool_read_t1")

    def temperature2(self):
        return self._read_temperature("tovrin_cool_read_t2")

    def remove_load(self):
        """Takes the load off the winding: it starts cooling."""
        self._call("tovrin_cool_removal_load")

    def start_cooling(self):
        """Starts a recording (removing the load if it is still on)."""
        self._call("tovrin_cool_meas_start")

    def stop_cooling(self):
        """Stops the recording; the memory stays."""
        self._call("tovrin_cool_meas_stop")

    def cooling_curve(self, max_records=DEFAULT_MAX_RECORDS):
        """The recorded curve, as a CoolingCurve of (time, value) pairs.

        Reads at most max_records records (tovrin_cool_read_meas_max); when the
        meter holds more, raises TovrinError 239 (the rest is read and dropped).
        """
        times = (ctypes.c_double * max_records)()
        values = (ctypes.c_double * max_records)()
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        count = ctypes.c_int(0)
        self._call("tovrin_cool_read_meas_max", times, values, unit, max_records,
                   ctypes.byref(count))
        return CoolingCurve(zip(times[:count.value], values[:count.value]), decode(unit))

    def _temperature(self, function, celsius):
        if celsius is None:
            self._call(function, 1, 0.0)
        else:
            self._call(function, 0, float(celsius))

    def _read_temperature(self, function):
        value = ctypes.c_double(0.0)
        self._call(function, ctypes.byref(value))
        return value.value
