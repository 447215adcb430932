"""How a Meter calls the library: on its own bus, under its own lock, with
its arguments checked first.

The driver keeps the bus per thread (tovrin_thread_interface): before each
call a Meter makes its bus the calling thread's, so that a GPIB meter and a
serial meter work side by side, also from two threads, whichever bus the
latest open of any thread chose. The driver's process-wide lock serialises
the calls themselves; a Meter's lock keeps its close and its calls apart.
The detail of a failure is the calling thread's, read right after its call.
"""

from __future__ import annotations

import threading
from typing import Any

from ._checks import inputs
from ._library import Library
from .errors import TovrinError, raise_for

NOT_OPEN = 232  # TOVRIN_ERR_NOT_OPEN


class MeterCalls:
    """The calls of a Meter; the method groups build on them."""

    _library: Library
    _id: int
    _bus: str
    _closed: bool
    _lock: threading.RLock

    def _invoke(self, name: str, *args: Any) -> int:
        """Calls name(instrumentID, *args) on this meter's bus; the status."""
        with self._lock:
            if self._closed:
                raise TovrinError(NOT_OPEN, name)
            return self._library.call_on(self._bus, name, self._id, *args)

    def _call(self, name: str, *args: Any) -> None:
        """As _invoke, raising TovrinError for a status other than 0."""
        with self._lock:
            raise_for(self._library, name, self._invoke(name, *args))

    def _send(self, name: str, **values: object) -> None:
        """Calls name with every input after the instrumentID given by the
        caller's name, in order, each checked against the description first."""
        self._call(name, *inputs(name, **values))

    def _has(self, name: str) -> bool:
        return self._library.has(name)
