"""The library's calculations that talk to no instrument: the cooling law
fitted to a recorded curve, and the winding's temperature rise from it."""

import ctypes

from . import _library
from .enums import Conductor
from .errors import raise_for
from .readings import CoolingFit, TemperatureRise


def _call(name, *args):
    library = _library.load()
    with library.lock:
        raise_for(library, name, library.function(name)(*args))


def fit_cooling(curve, values=None):
    """Fits R(t) = r_inf + (r0 - r_inf) exp(-t / tau) (tovrin_cool_fit) to a
    curve of (time, value) pairs, or to a sequence of times and one of values."""
    if values is None:
        pairs = [(float(t), float(v)) for t, v in curve]
        times, values = [t for t, _ in pairs], [v for _, v in pairs]
    else:
        times, values = [float(t) for t in curve], [float(v) for v in values]
    if len(times) != len(values):
        raise ValueError(f"{len(times)} times but {len(values)} values")
    count = len(times)
    outputs = [ctypes.c_double(0.0) for _ in range(4)]
    _call("tovrin_cool_fit", (ctypes.c_double * count)(*times),
          (ctypes.c_double * count)(*values), count, *[ctypes.byref(o) for o in outputs])
    return CoolingFit(*(o.value for o in outputs))


def temperature_rise(r0, *, cold_resistance, cold_temperature, coolant_temperature,
                     conductor=Conductor.COPPER):
    """The winding's temperature by the resistance method
    (tovrin_cool_temperature_rise): from the hot resistance r0 and the cold
    resistance at cold_temperature; the rise above coolant_temperature."""
    winding, rise = ctypes.c_double(0.0), ctypes.c_double(0.0)
    _call("tovrin_cool_temperature_rise", float(r0), float(cold_resistance),
          float(cold_temperature), float(coolant_temperature), float(conductor),
          ctypes.byref(winding), ctypes.byref(rise))
    return TemperatureRise(winding.value, rise.value)
