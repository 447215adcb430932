"""The library's functions as ctypes declares them, by their C names:
tovrin.raw.tovrin_meas_read(instrument_id, ctypes.byref(value), unit_buffer).

They return the status as the C functions do and raise nothing; their
arguments are only what ctypes checks. The library is loaded on first use.
A raw call goes to the bus of its thread's choice: the bus of the thread's
latest Meter call or open (each Meter call makes its own bus the thread's,
with tovrin_thread_interface), or, in a thread that has made neither, the
bus of the latest open of any thread.
"""

from __future__ import annotations

import ctypes
from typing import Any, List

from . import _library


def library() -> ctypes.CDLL:
    """The ctypes library object itself."""
    return _library.load().cdll


def buffer() -> "ctypes.Array[ctypes.c_char]":
    """A text buffer of the size every text output of the library needs."""
    return ctypes.create_string_buffer(150)


def __getattr__(name: str) -> Any:
    if not name.startswith("tovrin_"):
        raise AttributeError(name)
    loaded = _library.load()
    if not loaded.has(name):
        raise AttributeError(f"the tovrin library at {loaded.path} has no {name}")
    return loaded.function(name)


def __dir__() -> List[str]:
    from ._prototypes import PROTOTYPES
    return sorted(set(globals()) | set(PROTOTYPES))
