"""Process-wide settings of the library and what it tells about itself."""

import ctypes

from . import _library
from ._text import encode_path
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


# A trace line is at most 1280 bytes: a buffer of this size always takes one.
TRACE_CHUNK = 65536


def trace_read():
    """Drains the I/O trace: every line recorded and not read yet, as one text."""
    buffer = ctypes.create_string_buffer(TRACE_CHUNK)
    written = ctypes.c_int(0)
    chunks = []
    while True:
        _call("tovrin_trace_read", buffer, len(buffer), ctypes.byref(written))
        if written.value == 0:
            return "".join(chunks)
        chunks.append(buffer.raw[:written.value].decode("latin-1"))
