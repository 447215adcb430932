"""The Meter: one open instrument, its functions as methods; and the opens.

The opens take what the command-line tool takes, with its defaults
(tovrin.defaults): seconds for every time-out, True or False for switches,
and check every argument before the library is even loaded.
"""

from __future__ import annotations

import ctypes
import threading
from types import TracebackType
from typing import Optional, Type, Union

from . import _library, defaults
from ._checks import inputs
from ._meter_compare import CompareFunctions
from ._meter_cooling import CoolingFunctions
from ._meter_measure import MeasureFunctions
from ._meter_system import SystemFunctions
from ._text import BUFFER_SIZE, decode, encode
from ._timeouts import gpib_code
from .enums import GpibTimeout
from .errors import raise_for
from .readings import Revision

Timeout = Union[float, GpibTimeout]


class Meter(MeasureFunctions, CompareFunctions, CoolingFunctions, SystemFunctions):
    """An open instrument. Use it as a context manager, or call close().

    Every method raises TovrinError when the library returns a status other
    than 0, and ValueError or TypeError, naming the parameter, for an
    argument outside what the call takes, before anything is sent. After
    close() every method raises TovrinError 232 without calling the library:
    the slot number may belong to another instrument by then.
    """

    def __init__(self, library: _library.Library, instrument_id: int, bus: str,
                 identity: str) -> None:
        self._library = library
        self._id = instrument_id
        self._bus = bus
        self._identity = identity
        self._closed = False
        self._lock = threading.RLock()

    @property
    def instrument_id(self) -> int:
        """The driver's instrumentID (slot 1..10)."""
        return self._id

    @property
    def bus(self) -> str:
        """"gpib" or "serial"."""
        return self._bus

    @property
    def identity(self) -> str:
        """The answer to *IDN? at the open."""
        return self._identity

    @property
    def closed(self) -> bool:
        """Whether close() was called."""
        return self._closed

    def __enter__(self) -> "Meter":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 trace: Optional[TracebackType]) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self._closed else f"id {self._id}"
        return f"<tovrin.Meter {self._bus} {state}: {self._identity!r}>"

    def close(self) -> None:
        """Releases the instrument's slot (sends nothing). A second close does nothing."""
        with self._lock:
            if self._closed:
                return
            self._closed = True
            status = self._library.call_on(self._bus, "tovrin_close", self._id)
            raise_for(self._library, "tovrin_close", status)

    def local(self) -> None:
        """Returns the instrument to front-panel control (GPIB go-to-local)."""
        if self._bus != _library.GPIB:
            raise RuntimeError("go-to-local is a GPIB function; this meter is on RS-232")
        self._call("tovrin_local_gpib")

    def send(self, text: Union[str, bytes]) -> None:
        """Sends one command text; the library appends the line feed."""
        self._call("tovrin_send_scpi", encode(text))

    def query(self, text: Union[str, bytes]) -> str:
        """Sends a query and returns the answer without its CR LF."""
        answer = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_receive_scpi", encode(text), answer)
        return decode(answer)

    def revision(self) -> Revision:
        """The driver's and the instrument's revision (tovrin_revision_query)."""
        self._library.require("tovrin_revision_query")
        driver = ctypes.create_string_buffer(BUFFER_SIZE)
        instrument = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_revision_query", driver, instrument)
        return Revision(decode(driver), decode(instrument))


def _open(library: _library.Library, bus: str, name: str, *args: object) -> Meter:
    identity = ctypes.create_string_buffer(BUFFER_SIZE)
    instrument = ctypes.c_int(0)
    if bus == _library.GPIB:
        status = library.call_on(bus, name, *args, identity, ctypes.byref(instrument))
    else:
        # tovrin_init_serial takes the identity buffer before reset.
        *leading, reset = args
        status = library.call_on(bus, name, *leading, identity, reset, ctypes.byref(instrument))
    raise_for(library, name, status)
    return Meter(library, instrument.value, bus, decode(identity))


def open_gpib(address: int = defaults.GPIB_ADDRESS, timeout: Timeout = defaults.GPIB_TIMEOUT,
              reset: bool = defaults.RESET, *,
              library: Optional[_library.PathLike] = None) -> Meter:
    """Opens the instrument at GPIB primary address 0..30 (default 5).

    timeout is the bus time-out in seconds (above 0, at most 1000; default
    10): the smallest NI-488.2 code that waits at least as long is used (2 s
    takes T3s), as the command-line tool does. A GpibTimeout member is taken
    as it is; GpibTimeout.TNONE waits without end. reset sends device clear,
    *RST and *CLS first. library names the tovrin library file, on the first
    load only.
    """
    code = gpib_code(timeout)
    checked = inputs("tovrin_init_gpib", address=address, timeout=GpibTimeout(code), reset=reset)
    return _open(_library.load(library), _library.GPIB, "tovrin_init_gpib", *checked)


def open_serial(port: int, baud: int = defaults.BAUD_RATE,
                timeout: float = defaults.SERIAL_TIMEOUT,
                block_check: bool = defaults.BLOCK_CHECK, group: int = defaults.GROUP,
                user: int = defaults.USER, reset: bool = defaults.RESET, *,
                library: Optional[_library.PathLike] = None) -> Meter:
    """Opens the instrument at group and user address 0..15 (default 1 and
    2, as the tool and the simulated meter) on COM port 1..4
    (tovrin.set_serial_device maps a port to a device). baud 1200..19200
    (default 9600); timeout in seconds (0 .. 72000, default 2) bounds each
    read and write; block_check must match the line's setting; reset sends
    *RST first."""
    checked = inputs("tovrin_init_serial", port=port, baud=baud, timeout=timeout,
                     block_check=block_check, group=group, user=user, reset=reset)
    return _open(_library.load(library), _library.SERIAL, "tovrin_init_serial", *checked)
