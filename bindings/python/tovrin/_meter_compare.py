"""Meter methods: temperature correction and the two comparators."""

import ctypes

from ._prototypes import PROTOTYPES
from .readings import ClassCounts, ToleranceCounts

# A counter the meter did not send keeps what the array held before the call.
_NOT_SENT = -1


def _counters(values):
    return [None if value == _NOT_SENT else value for value in values]


def _length(function, parameter):
    """The fixed length of an array parameter, as the description gives it."""
    return next(p.length for p in PROTOTYPES[function].params if p.name == parameter)


_TOLERANCE_COUNTERS = _length("tovrin_get_comp_data", "data")
_CLASS_COUNTERS = _length("tovrin_get_class_comp_data", "data")
_CLASS_LIMITS = _length("tovrin_class_comp_limit", "limit18")


def _flag(value):
    return 1 if value else 0


class CompareFunctions:
    """Correction and Comparator."""

    def set_coefficient(self, number, ppm_per_kelvin):
        """Loads temperature coefficient number (1..10) in ppm/K; loading one is
        what puts it in use."""
        self._call("tovrin_corr_set_tk", number, ppm_per_kelvin)

    def set_correction(self, enabled=True, *, automatic=False, manual_temperature=20.0):
        """Switches the correction to 20 degrees Celsius on or off, with the
        meter's sensor (automatic) or a manual temperature."""
        self._call("tovrin_corr_state", _flag(enabled), _flag(automatic),
                   float(manual_temperature))

    def temperature(self):
        """The temperature the correction uses, in degrees Celsius."""
        value = ctypes.c_double(0.0)
        self._call("tovrin_get_temp", ctypes.byref(value))
        return value.value

    def set_tolerance(self, *, lower, upper, nominal, percent=False, bar_display=False):
        """Switches sorting on with the tolerance comparator's limits: in ohm, or
        with percent=True in percent of the nominal (-1, 1 for a band of 1 %)."""
        self._call("tovrin_comp_limit", 1, _flag(bar_display), float(lower), float(upper),
                   float(nominal), _flag(percent))

    def sorting_off(self):
        """Switches sorting off, for both comparators."""
        self._call("tovrin_comp_limit", 0, 0, 0.0, 0.0, 0.0, 0)

    def tolerance_counts(self):
        """The tolerance comparator's counters."""
        data = (ctypes.c_int * _TOLERANCE_COUNTERS)(*[_NOT_SENT] * _TOLERANCE_COUNTERS)
        self._call("tovrin_get_comp_data", data)
        return ToleranceCounts(*_counters(data))

    def reset_tolerance_counts(self):
        self._call("tovrin_comp_reset")

    def set_classes(self, limits, *, nominal, percent=False, bar_display=False):
        """Switches sorting on with the classification comparator's eight limits,
        in ohm or with percent=True in percent of the nominal."""
        limits = [float(limit) for limit in limits]
        if len(limits) != _CLASS_LIMITS:
            # The library reads exactly that many values from the array.
            raise ValueError(f"the classification takes {_CLASS_LIMITS} limits, "
                             f"not {len(limits)}")
        array = (ctypes.c_double * len(limits))(*limits)
        self._call("tovrin_class_comp_limit", 1, _flag(bar_display), array, float(nominal),
                   _flag(percent))

    def class_counts(self):
        """The classification counters: classes 0..8 and the total."""
        data = (ctypes.c_int * _CLASS_COUNTERS)(*[_NOT_SENT] * _CLASS_COUNTERS)
        self._call("tovrin_get_class_comp_data", data)
        *classes, total = _counters(data)
        return ClassCounts(tuple(classes), total)

    def reset_class_counts(self):
        self._call("tovrin_class_comp_reset")
