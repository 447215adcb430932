"""TovrinError and the names and texts of status codes.

A text comes from the library's tovrin_error_message where the library has
it, else from the table generated from the API description; the detail of a
failure from tovrin_error_detail where the library exports it, whole, as the
library wrote it.
"""

from __future__ import annotations

import ctypes
import re
from typing import Any, Optional, Tuple

from ._api_data import STATUS_CODES, STATUS_OTHER_TEXT, STATUS_RANGES
from ._text import BUFFER_SIZE

_BY_VALUE = {value: (short, text) for _name, short, value, text in STATUS_CODES}


def status_name(status: int) -> Optional[str]:
    """The short name shown beside a code ("ERR_NOT_OPEN"), or None for a code
    without a name of its own (an argument check, a device error, an
    instrument error number passed through)."""
    entry = _BY_VALUE.get(status)
    return entry[0] if entry else None


def status_text(status: int) -> str:
    """The text of any status value, from the generated table."""
    entry = _BY_VALUE.get(status)
    if entry:
        return entry[1]
    for first, last, text in STATUS_RANGES:
        if first <= status <= last:
            return text
    return STATUS_OTHER_TEXT


def _library_text(library: Any, function_name: str, *args: Any) -> Optional[str]:
    if library is None or not library.has(function_name):
        return None
    # The library writes at most BUFFER_SIZE bytes with the terminating zero;
    # everything before the zero is taken.
    buffer = ctypes.create_string_buffer(BUFFER_SIZE)
    try:
        status = library.function(function_name)(*args, buffer)
    except (ctypes.ArgumentError, TypeError):
        return None
    text: str = buffer.value.decode("latin-1")
    return text if status == 0 and text else None


def library_message(library: Any, status: int) -> Optional[str]:
    """tovrin_error_message's text of status, or None without it. A message that
    opens with the value and its name ("231 ERR_READ: ...") gives what follows:
    TovrinError shows value and name itself."""
    text = _library_text(library, "tovrin_error_message", status)
    opening = re.match(rf"{status}(?![0-9])[^:]*: ", text or "")
    if text and opening:
        text = text[opening.end():]
    return text or None


def library_detail(library: Any) -> Optional[str]:
    """tovrin_error_detail's account of this thread's latest failure, or None."""
    return _library_text(library, "tovrin_error_detail")


class TovrinError(Exception):
    """A call of the library returned a status other than 0.

    status    the code returned
    name      its short name ("ERR_NOT_OPEN"), None for a code without one
    text      what the code means
    detail    the library's account of the failure (function, instrument,
              bus, cause) where the library gives one, else None
    function  the library function that failed
    """

    def __init__(self, status: int, function: Optional[str] = None, text: Optional[str] = None,
                 detail: Optional[str] = None) -> None:
        self.status = status
        self.name = status_name(status)
        self.text = text if text else status_text(status)
        self.detail = detail
        self.function = function
        super().__init__(status)

    def __str__(self) -> str:
        label = f"error {self.status}" + (f" ({self.name})" if self.name else "")
        message = f"{label}: {self.text}"
        if self.function:
            message = f"{self.function}: {message}"
        if self.detail:
            message += f" [{self.detail}]"
        return message

    def __reduce__(self) -> Tuple[Any, ...]:
        return (type(self), (self.status, self.function, self.text, self.detail))


def raise_for(library: Any, function: str, status: int) -> None:
    """Raises TovrinError for a status other than 0; the detail is read at once,
    in the thread that made the call, before another call of it replaces it."""
    if status != 0:
        detail = library_detail(library)
        raise TovrinError(status, function, library_message(library, status), detail)
