"""The library's calculations that talk to no instrument: the cooling law
fitted to a recorded curve, and the winding's temperature rise from it."""

from __future__ import annotations

import ctypes
from typing import Iterable, Optional, Tuple

from . import _library
from ._checks import inputs, real
from ._prototypes import PROTOTYPES
from .enums import Conductor
from .errors import raise_for
from .readings import CoolingFit, TemperatureRise

_FIT = {p.name: p for p in PROTOTYPES["tovrin_cool_fit"].params}


def _call(name: str, *args: object) -> None:
    library = _library.load()
    raise_for(library, name, library.function(name)(*args))


def fit_cooling(curve: Iterable[Tuple[float, float]] | Iterable[float],
                values: Optional[Iterable[float]] = None) -> CoolingFit:
    """Fits R(t) = r_inf + (r0 - r_inf) exp(-t / tau) (tovrin_cool_fit) to a
    curve of (time, value) pairs, or to a sequence of times and one of values."""
    if values is None:
        pairs = [tuple(pair) for pair in curve]  # type: ignore[arg-type]
        given_times, given_values = [p[0] for p in pairs], [p[1] for p in pairs]
    else:
        given_times, given_values = list(curve), list(values)  # type: ignore[arg-type]
    if len(given_times) != len(given_values):
        raise ValueError(f"values: {len(given_times)} times but {len(given_values)} values")
    times = [real(f"times[{i}]", t, _FIT["timesec"]) for i, t in enumerate(given_times)]
    readings = [real(f"values[{i}]", v, _FIT["value"]) for i, v in enumerate(given_values)]
    count = len(times)
    minimum = _FIT["count"].minimum or 0
    if count < minimum:
        raise ValueError(f"curve: {count} samples; the fit takes {minimum:g} or more")
    outputs = [ctypes.c_double(0.0) for _ in range(4)]
    _call("tovrin_cool_fit", (ctypes.c_double * count)(*times),
          (ctypes.c_double * count)(*readings), count, *[ctypes.byref(o) for o in outputs])
    return CoolingFit(*(o.value for o in outputs))


def temperature_rise(r0: float, *, cold_resistance: float, cold_temperature: float,
                     coolant_temperature: float,
                     conductor: float = Conductor.COPPER) -> TemperatureRise:
    """The winding's temperature by the resistance method
    (tovrin_cool_temperature_rise): from the hot resistance r0 and the cold
    resistance at cold_temperature; the rise above coolant_temperature."""
    checked = inputs("tovrin_cool_temperature_rise", r0=r0, cold_resistance=cold_resistance,
                     cold_temperature=cold_temperature, coolant_temperature=coolant_temperature,
                     conductor=conductor)
    winding, rise = ctypes.c_double(0.0), ctypes.c_double(0.0)
    _call("tovrin_cool_temperature_rise", *checked, ctypes.byref(winding), ctypes.byref(rise))
    return TemperatureRise(winding.value, rise.value)
