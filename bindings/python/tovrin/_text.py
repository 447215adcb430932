"""Texts between Python and the library: bytes as the instrument has them."""

from __future__ import annotations

import ctypes
import os
from typing import Optional, Union

BUFFER_SIZE = 150  # tovrin_MAX_CMD: every text buffer the library writes


def encode(text: Union[str, bytes]) -> bytes:
    """A text for a const char* argument. A NUL would end the C string early and
    put a cut command on the wire, so it is refused."""
    if not isinstance(text, (str, bytes)):
        raise TypeError(f"a text for the instrument is a str or bytes, not "
                        f"{type(text).__name__} {text!r}")
    data = text if isinstance(text, bytes) else text.encode("latin-1")
    if b"\0" in data:
        raise ValueError(f"a text for the instrument holds a NUL byte: {text!r}")
    return data


def encode_path(path: Optional[Union[str, bytes, "os.PathLike[str]"]]) -> Optional[bytes]:
    """A file or device path for a const char* argument; None stays NULL."""
    if path is None:
        return None
    return encode(os.fsencode(path))


def decode(buffer: "ctypes.Array[ctypes.c_char]") -> str:
    """The terminated text in a buffer the library wrote."""
    return buffer.value.decode("latin-1")
