"""Meter methods: the cooling curve, its set-up and its read-out."""

from __future__ import annotations

import ctypes
from typing import Optional

from ._calls import MeterCalls
from ._checks import inputs
from ._text import BUFFER_SIZE, decode
from .readings import CoolingCurve, Reading

# Room for the read-out: the meter holds far fewer records (2000 in the
# simulated meter); tovrin_cool_read_meas_max never writes past it.
DEFAULT_MAX_RECORDS = 10000


class CoolingFunctions(MeterCalls):
    """Cooling curve."""

    def set_cooling_curve(self, enabled: bool = True) -> None:
        """Switches the cooling-curve function on or off (off stops a recording)."""
        self._send("tovrin_cool_state", enabled=enabled)

    def init_cooling(self, *, clear_memory: bool = True, delay: float = 0.0) -> None:
        """Empties the record memory (clear_memory) and sets the delay in seconds
        from the start of a recording to its first sample."""
        self._send("tovrin_cool_meas_init", clear_memory=clear_memory, delay=delay)

    def set_cold_resistance(self, ohm: float) -> None:
        """Enters the cold resistance."""
        self._send("tovrin_cool_man_Rk", ohm=ohm)

    def start_cold_resistance(self) -> None:
        """Starts measuring the cold resistance (until stop_cold_resistance)."""
        self._call("tovrin_cool_meas_Rk_start")

    def stop_cold_resistance(self) -> None:
        """Stops measuring the cold resistance."""
        self._call("tovrin_cool_meas_Rk_stop")

    def cold_resistance(self) -> Reading:
        """The cold resistance, entered or measured, as a Reading."""
        value = ctypes.c_double(0.0)
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_cool_read_RK", ctypes.byref(value), unit)
        return Reading(value.value, decode(unit))

    def set_temperature1(self, celsius: Optional[float] = None) -> None:
        """Temperature 1: entered in degrees Celsius, or measured with None."""
        self._temperature("tovrin_cool_meas_t1", celsius)

    def set_temperature2(self, celsius: Optional[float] = None) -> None:
        """Temperature 2: entered in degrees Celsius, or measured with None."""
        self._temperature("tovrin_cool_meas_t2", celsius)

    def temperature1(self) -> float:
        """Temperature 1 in degrees Celsius, entered or measured."""
        return self._read_temperature("tovrin_cool_read_t1")

    def temperature2(self) -> float:
        """Temperature 2 in degrees Celsius, entered or measured."""
        return self._read_temperature("tovrin_cool_read_t2")

    def remove_load(self) -> None:
        """Takes the load off the winding: it starts cooling."""
        self._call("tovrin_cool_removal_load")

    def start_cooling(self) -> None:
        """Starts a recording (removing the load if it is still on)."""
        self._call("tovrin_cool_meas_start")

    def stop_cooling(self) -> None:
        """Stops the recording; the memory stays."""
        self._call("tovrin_cool_meas_stop")

    def cooling_curve(self, max_records: int = DEFAULT_MAX_RECORDS) -> CoolingCurve:
        """The recorded curve, as a CoolingCurve of (time, value) pairs.

        Reads at most max_records records (tovrin_cool_read_meas_max); when the
        meter holds more, raises TovrinError 239 (the rest is read and dropped).
        """
        (count_bound,) = inputs("tovrin_cool_read_meas_max", max_records=max_records)
        room = int(count_bound)
        times = (ctypes.c_double * room)()
        values = (ctypes.c_double * room)()
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        count = ctypes.c_int(0)
        self._call("tovrin_cool_read_meas_max", times, values, unit, room, ctypes.byref(count))
        return CoolingCurve(zip(times[:count.value], values[:count.value]), decode(unit))

    def _temperature(self, function: str, celsius: Optional[float]) -> None:
        if celsius is None:
            self._call(function, 1, 0.0)
        else:
            self._send(function, measure=False, celsius=celsius)

    def _read_temperature(self, function: str) -> float:
        value = ctypes.c_double(0.0)
        self._call(function, ctypes.byref(value))
        return value.value
