"""Texts between Python and the library: bytes as the instrument has them."""

import os

BUFFER_SIZE = 150  # tovrin_MAX_CMD: every text buffer the library writes


def encode(text):
    """A text for a const char* argument. A NUL would end the C string early and
    put a cut command on the wire, so it is refused."""
    data = text if isinstance(text, bytes) else str(text).encode("latin-1")
    if b"\0" in data:
        raise ValueError(f"a text for the instrument holds a NUL byte: {text!r}")
    return data


def encode_path(path):
    """A file or device path for a const char* argument; None stays NULL."""
    if path is None:
        return None
    return encode(os.fsencode(path))


def decode(buffer):
    """The terminated text in a buffer the library wrote."""
    return buffer.value.decode("latin-1")
