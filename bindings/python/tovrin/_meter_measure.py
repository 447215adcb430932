"""Meter methods: measurement set-up and the measurement itself."""

import ctypes

from ._text import BUFFER_SIZE, decode
from .enums import CurrentLevel, CurrentShape, Frequency, Ground, Loading, Mode, Range, Resolution
from .readings import Reading


class MeasureFunctions:
    """Configure Measurement and Measure. The defaults are the meter's own
    after *RST, so that a call names only what it changes."""

    def configure_sequence(self, *, frequency=Frequency.HZ50, time_base=1, averaging=1,
                           pause=1):
        """Line frequency, aperture in line periods (1..9), conversions averaged
        per reading (1..255), pause before each reading in 10 ms steps (1..255)."""
        self._call("tovrin_config_meas_sequence", frequency, time_base, averaging, pause)

    def configure_mode(self, *, mode=Mode.SINGLE, range=Range.AUTO,  # noqa: A002 (C's name)
                       resolution=Resolution.MEDIUM):
        """Single or repeated measurement, range, resolution."""
        self._call("tovrin_config_meas_mode", mode, range, resolution)

    def configure_current(self, *, shape=CurrentShape.UNIPOLAR, level=CurrentLevel.MEDIUM,
                          loading=Loading.OHMIC):
        """Shape and level of the measuring current, type of load."""
        self._call("tovrin_config_meas_current", shape, level, loading)

    def configure_grounding(self, ground=Ground.INTERN):
        """Input low grounded or floating."""
        self._call("tovrin_config_meas_grounding", ground)

    def start(self):
        """Starts a measurement."""
        self._call("tovrin_meas_start")

    def read(self):
        """Waits for the running measurement to end and returns its Reading."""
        value = ctypes.c_double(0.0)
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_meas_read", ctypes.byref(value), unit)
        return Reading(value.value, decode(unit))

    def stop(self):
        """Aborts a measurement (also a repeated one)."""
        self._call("tovrin_meas_stop")

    def measure(self):
        """Starts a measurement and returns its Reading."""
        self.start()
        return self.read()
