"""Meter methods: temperature correction and the two comparators."""

from __future__ import annotations

import ctypes
from typing import Iterable, List, Optional

from ._calls import MeterCalls
from ._checks import inputs, real
from ._prototypes import PROTOTYPES, Param
from .readings import ClassCounts, ToleranceCounts

# A counter the meter did not send keeps what the array held before the call.
_NOT_SENT = -1


def _counters(values: Iterable[int]) -> List[Optional[int]]:
    return [None if value == _NOT_SENT else value for value in values]


def _param(function: str, parameter: str) -> Param:
    return next(p for p in PROTOTYPES[function].params if p.name == parameter)


def _length(function: str, parameter: str) -> int:
    """The fixed length of an array parameter, as the description gives it."""
    length = _param(function, parameter).length
    assert isinstance(length, int)
    return length


_TOLERANCE_COUNTERS = _length("tovrin_get_comp_data", "data")
_CLASS_COUNTERS = _length("tovrin_get_class_comp_data", "data")
_CLASS_LIMITS = _length("tovrin_class_comp_limit", "limit18")
_CLASS_LIMIT = _param("tovrin_class_comp_limit", "limit18")


class CompareFunctions(MeterCalls):
    """Correction and Comparator."""

    def set_coefficient(self, number: int, ppm_per_kelvin: int) -> None:
        """Loads temperature coefficient number (1..10) in ppm/K; loading one is
        what puts it in use."""
        self._send("tovrin_corr_set_tk", number=number, ppm_per_kelvin=ppm_per_kelvin)

    def set_correction(self, enabled: bool = True, *, automatic: bool = False,
                       manual_temperature: float = 20.0) -> None:
        """Switches the correction to 20 degrees Celsius on or off, with the
        meter's sensor (automatic) or a manual temperature (-70 .. 999.99)."""
        self._send("tovrin_corr_state", enabled=enabled, automatic=automatic,
                   manual_temperature=manual_temperature)

    def temperature(self) -> float:
        """The temperature the correction uses, in degrees Celsius."""
        value = ctypes.c_double(0.0)
        self._call("tovrin_get_temp", ctypes.byref(value))
        return value.value

    def set_tolerance(self, *, lower: float, upper: float, nominal: float,
                      percent: bool = False, bar_display: bool = False) -> None:
        """Switches sorting on with the tolerance comparator's limits: in ohm, or
        with percent=True in percent of the nominal (-1, 1 for a band of 1 %)."""
        self._send("tovrin_comp_limit", sorting=True, bar_display=bar_display, lower=lower,
                   upper=upper, nominal=nominal, percent=percent)

    def sorting_off(self) -> None:
        """Switches sorting off, for both comparators."""
        self._call("tovrin_comp_limit", 0, 0, 0.0, 0.0, 0.0, 0)

    def tolerance_counts(self) -> ToleranceCounts:
        """The tolerance comparator's counters."""
        data = (ctypes.c_int * _TOLERANCE_COUNTERS)(*[_NOT_SENT] * _TOLERANCE_COUNTERS)
        self._call("tovrin_get_comp_data", data)
        return ToleranceCounts(*_counters(data))

    def reset_tolerance_counts(self) -> None:
        """Clears the tolerance comparator's counters."""
        self._call("tovrin_comp_reset")

    def set_classes(self, limits: Iterable[float], *, nominal: float, percent: bool = False,
                    bar_display: bool = False) -> None:
        """Switches sorting on with the classification comparator's eight limits,
        in ohm or with percent=True in percent of the nominal."""
        given = list(limits)
        if len(given) != _CLASS_LIMITS:
            # The library reads exactly that many values from the array.
            raise ValueError(f"limits: the classification takes {_CLASS_LIMITS} limits, "
                             f"not {len(given)}")
        values = [real(f"limits[{index}]", limit, _CLASS_LIMIT)
                  for index, limit in enumerate(given)]
        state, bar, checked_nominal, unit = inputs(
            "tovrin_class_comp_limit", sorting=True, bar_display=bar_display, nominal=nominal,
            percent=percent)
        array = (ctypes.c_double * len(values))(*values)
        self._call("tovrin_class_comp_limit", state, bar, array, checked_nominal, unit)

    def class_counts(self) -> ClassCounts:
        """The classification counters: classes 0..8 and the total."""
        data = (ctypes.c_int * _CLASS_COUNTERS)(*[_NOT_SENT] * _CLASS_COUNTERS)
        self._call("tovrin_get_class_comp_data", data)
        *classes, total = _counters(data)
        return ClassCounts(tuple(classes), total)

    def reset_class_counts(self) -> None:
        """Clears the classification comparator's counters."""
        self._call("tovrin_class_comp_reset")
