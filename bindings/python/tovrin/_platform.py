"""Process-wide settings of the library and what it tells about itself."""

import ctypes

from . import _library
from ._text import BUFFER_SIZE, encode_path
from .errors import library_message, raise_for, status_text


def _call(name, *args):
    library = _library.load()
    if not library.has(name):
        # An extension a library older than this package does not have.
        raise NotImplementedError(f"the tovrin library at {library.path} has no {name}")
    with library.lock:
        raise_for(library, name, library.function(name)(*args))


def load_library(path=None):
    """Loads the tovrin library now (from path, if given) and returns the path
    the loader took. Without this call the first use loads it."""
    return _library.load(path).path


def set_gpib_library(path):
    """The NI-488.2 library file the driver loads for GPIB (None: the default)."""
    _call("tovrin_platform_gpib_library", encode_path(path))


def set_serial_device(port, device):
    """Maps COM port 1..4 to a device path (None: the default)."""
    _call("tovrin_platform_serial_device", port, encode_path(device))


def error_message(status):
    """The text of any status value."""
    text = library_message(_library.load(), status)
    return text if text is not None else status_text(status)


def trace_enable(enabled=True):
    """Switches the library's in-memory I/O trace on or off."""
    _call("tovrin_trace_enable", 1 if enabled else 0)


def trace_read(size=65536):
    """Drains the I/O trace: its text lines, at most size bytes of them."""
    buffer = ctypes.create_string_buffer(max(size, BUFFER_SIZE))
    written = ctypes.c_int(0)
    _call("tovrin_trace_read", buffer, len(buffer), ctypes.byref(written))
    return buffer.raw[:written.value].decode("latin-1")
