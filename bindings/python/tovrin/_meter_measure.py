"""Meter methods: measurement set-up and the measurement itself."""

from __future__ import annotations

import ctypes
from typing import Union

from ._calls import MeterCalls
from ._text import BUFFER_SIZE, decode
from .enums import CurrentLevel, CurrentShape, Frequency, Ground, Loading, Mode, Range, Resolution
from .readings import Reading

# A choice is its member, the member's name, or one of its words ("2m",
# "16.7", "pulse"); a number is read as a word (range=2 is the 2 ohm range).
FrequencyChoice = Union[Frequency, str, float]
ModeChoice = Union[Mode, str]
RangeChoice = Union[Range, str, float]
ResolutionChoice = Union[Resolution, str]
ShapeChoice = Union[CurrentShape, str]
LevelChoice = Union[CurrentLevel, str]
LoadingChoice = Union[Loading, str]
GroundChoice = Union[Ground, str]


class MeasureFunctions(MeterCalls):
    """Configure Measurement and Measure. The defaults are the meter's own
    after *RST, so that a call names only what it changes."""

    def configure_sequence(self, *, frequency: FrequencyChoice = Frequency.HZ50,
                           time_base: int = 1, averaging: int = 1, pause: int = 1) -> None:
        """Line frequency (Frequency, or 16.7, 50, 60), aperture in line periods
        (time_base 1..9), conversions averaged per reading (1..255), pause before
        each reading in 10 ms steps (1..255)."""
        self._send("tovrin_config_meas_sequence", frequency=frequency, time_base=time_base,
                   averaging=averaging, pause=pause)

    def configure_mode(self, *, mode: ModeChoice = Mode.SINGLE,
                       range: RangeChoice = Range.AUTO,  # noqa: A002 (the meter's word)
                       resolution: ResolutionChoice = Resolution.MEDIUM) -> None:
        """Single or repeated measurement, the range by its full scale (Range,
        or "auto", "200u", "2m", ... "20k" ohm), the resolution ("low",
        "medium", "high")."""
        self._send("tovrin_config_meas_mode", mode=mode, range=range, resolution=resolution)

    def configure_current(self, *, shape: ShapeChoice = CurrentShape.UNIPOLAR,
                          level: LevelChoice = CurrentLevel.MEDIUM,
                          loading: LoadingChoice = Loading.OHMIC) -> None:
        """Shape of the measuring current ("unipolar", "bipolar" or "pulse",
        "constant"), its level ("small", "medium", "large"), the type of load
        ("ohmic", "inductive")."""
        self._send("tovrin_config_meas_current", shape=shape, level=level, loading=loading)

    def configure_grounding(self, ground: GroundChoice = Ground.INTERN) -> None:
        """Input low grounded ("intern") or floating ("float")."""
        self._send("tovrin_config_meas_grounding", ground=ground)

    def start(self) -> None:
        """Starts a measurement."""
        self._call("tovrin_meas_start")

    def read(self) -> Reading:
        """Waits for the running measurement to end and returns its Reading."""
        value = ctypes.c_double(0.0)
        unit = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_meas_read", ctypes.byref(value), unit)
        return Reading(value.value, decode(unit))

    def stop(self) -> None:
        """Aborts a measurement (also a repeated one)."""
        self._call("tovrin_meas_stop")

    def measure(self) -> Reading:
        """Starts a measurement and returns its Reading."""
        self.start()
        return self.read()
