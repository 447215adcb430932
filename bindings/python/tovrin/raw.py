"""The library's functions as ctypes declares them, by their C names:
tovrin.raw.tovrin_meas_read(instrument_id, ctypes.byref(value), unit_buffer).

They return the status as the C functions do and raise nothing. The library
is loaded on first use. The two open calls are wrapped only so that the
package learns the bus they select: a Meter then selects its own bus again
before its next call.
"""

import ctypes

from . import _library

BUS_OF_OPEN = {"tovrin_init_gpib": _library.GPIB, "tovrin_init_serial": _library.SERIAL}


def _opening(library, name):
    function = library.function(name)

    def call(*args):
        with library.lock:
            try:
                return function(*args)
            finally:
                library.bus = BUS_OF_OPEN[name]

    call.__name__ = call.__qualname__ = name
    call.argtypes, call.restype = function.argtypes, function.restype
    return call


def library():
    """The ctypes library object itself."""
    return _library.load().cdll


def buffer():
    """A text buffer of the size every text output of the library needs."""
    return ctypes.create_string_buffer(150)


def __getattr__(name):
    if not name.startswith("tovrin_"):
        raise AttributeError(name)
    loaded = _library.load()
    if not loaded.has(name):
        raise AttributeError(f"the tovrin library at {loaded.path} has no {name}")
    if name in BUS_OF_OPEN:
        return _opening(loaded, name)
    return loaded.function(name)


def __dir__():
    from ._prototypes import PROTOTYPES
    return sorted(set(globals()) | set(PROTOTYPES))
