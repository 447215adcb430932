"""Process-wide settings of the library and what it tells about itself."""

from __future__ import annotations

import ctypes
import os
from typing import List, Optional, Union

from . import _library
from ._checks import inputs
from ._text import encode_path
from .errors import library_message, raise_for, status_text

DevicePath = Optional[Union[str, bytes, "os.PathLike[str]"]]


def _call(name: str, *args: object) -> None:
    library = _library.load()
    raise_for(library, name, library.require(name)(*args))


def load_library(path: Optional[_library.PathLike] = None) -> str:
    """Loads the tovrin library now (from path, if given) and returns the path
    the loader took. Without this call the first use loads it."""
    return _library.load(path).path


def set_gpib_library(path: DevicePath) -> None:
    """The NI-488.2 library file the driver loads for GPIB (None: the default)."""
    _call("tovrin_platform_gpib_library", encode_path(path))


def set_serial_device(port: int, device: DevicePath) -> None:
    """Maps COM port 1..4 to a device path (None: the default)."""
    (checked,) = inputs("tovrin_platform_serial_device", port=port)
    _call("tovrin_platform_serial_device", checked, encode_path(device))


def error_message(status: int) -> str:
    """The text of any status value."""
    text = library_message(_library.load(), status)
    return text if text is not None else status_text(status)


def driver_version() -> str:
    """The driver library's version ("1.0.0"), from tovrin_revision_query
    without an open instrument."""
    library = _library.load()
    driver, instrument = ctypes.create_string_buffer(150), ctypes.create_string_buffer(150)
    # No instrumentID 1 may be open on this thread's bus: the call writes the
    # driver's version all the same.
    library.require("tovrin_revision_query")(1, driver, instrument)
    return driver.value.decode("latin-1")


def trace_enable(enabled: bool = True) -> None:
    """Switches the library's in-memory I/O trace on or off."""
    (checked,) = inputs("tovrin_trace_enable", enabled=enabled)
    _call("tovrin_trace_enable", checked)


# A trace line is at most 1280 bytes: a buffer of this size always takes one.
TRACE_CHUNK = 65536


def trace_read() -> str:
    """Drains the I/O trace: every line recorded and not read yet, as one text."""
    buffer = ctypes.create_string_buffer(TRACE_CHUNK)
    written = ctypes.c_int(0)
    chunks: List[str] = []
    while True:
        _call("tovrin_trace_read", buffer, len(buffer), ctypes.byref(written))
        if written.value == 0:
            return "".join(chunks)
        chunks.append(buffer.raw[:written.value].decode("latin-1"))
