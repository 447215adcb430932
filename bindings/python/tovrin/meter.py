"""The Meter: one open instrument, its functions as methods.

The driver addresses the bus of its most recent open call, process-wide: an
instrumentID alone does not say which side it means. A Meter therefore makes
its own bus the current one before each call, so that a GPIB meter and a
serial meter can be used side by side. Every call holds the library's lock,
which also keeps the detail of a failure with the call that caused it.
"""

import ctypes

from . import _library
from ._meter_compare import CompareFunctions
from ._meter_cooling import CoolingFunctions
from ._meter_measure import MeasureFunctions
from ._meter_system import SystemFunctions
from ._text import BUFFER_SIZE, decode, encode
from .enums import GpibTimeout
from .errors import TovrinError, raise_for
from .readings import Revision

NOT_OPEN = 232  # TOVRIN_ERR_NOT_OPEN


def _flag(value):
    return 1 if value else 0


class Meter(MeasureFunctions, CompareFunctions, CoolingFunctions, SystemFunctions):
    """An open instrument. Use it as a context manager, or call close().

    Every method raises TovrinError when the library returns a status other
    than 0. After close() every method raises TovrinError 232 without calling
    the library: the slot number may belong to another instrument by then.
    """

    def __init__(self, library, instrument_id, bus, identity):
        self._library = library
        self._id = instrument_id
        self._bus = bus
        self._identity = identity
        self._closed = False

    @property
    def instrument_id(self):
        """The driver's instrumentID (slot 1..10)."""
        return self._id

    @property
    def bus(self):
        """"gpib" or "serial"."""
        return self._bus

    @property
    def identity(self):
        """The answer to *IDN? at the open."""
        return self._identity

    @property
    def closed(self):
        return self._closed

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __repr__(self):
        state = "closed" if self._closed else f"id {self._id}"
        return f"<tovrin.Meter {self._bus} {state}: {self._identity!r}>"

    def _invoke(self, name, *args):
        """Calls name(instrumentID, *args) on this meter's bus; the status."""
        library = self._library
        with library.lock:
            if self._closed:
                raise TovrinError(NOT_OPEN, name)
            library.select(self._bus)
            return library.function(name)(self._id, *args)

    def _call(self, name, *args):
        """As _invoke, raising TovrinError for a status other than 0."""
        library = self._library
        with library.lock:
            raise_for(library, name, self._invoke(name, *args))

    def _has(self, name):
        return self._library.has(name)

    def close(self):
        """Releases the instrument's slot (sends nothing). A second close does nothing."""
        library = self._library
        with library.lock:
            if self._closed:
                return
            self._closed = True
            library.select(self._bus)
            raise_for(library, "tovrin_close", library.function("tovrin_close")(self._id))

    def local(self):
        """Returns the instrument to front-panel control (GPIB go-to-local)."""
        if self._bus != _library.GPIB:
            raise RuntimeError("go-to-local is a GPIB function; this meter is on RS-232")
        self._call("tovrin_local_gpib")

    def send(self, text):
        """Sends one command text; the library appends the line feed."""
        self._call("tovrin_send_scpi", encode(text))

    def query(self, text):
        """Sends a query and returns the answer without its CR LF."""
        answer = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_receive_scpi", encode(text), answer)
        return decode(answer)

    def revision(self):
        """The driver's and the instrument's revision (tovrin_revision_query)."""
        if not self._has("tovrin_revision_query"):
            raise NotImplementedError(
                f"the tovrin library at {self._library.path} has no tovrin_revision_query")
        driver = ctypes.create_string_buffer(BUFFER_SIZE)
        instrument = ctypes.create_string_buffer(BUFFER_SIZE)
        self._call("tovrin_revision_query", driver, instrument)
        return Revision(decode(driver), decode(instrument))


def _open(library, bus, name, *args):
    identity = ctypes.create_string_buffer(BUFFER_SIZE)
    instrument = ctypes.c_int(0)
    with library.lock:
        try:
            if bus == _library.GPIB:
                status = library.function(name)(*args, identity, ctypes.byref(instrument))
            else:
                # tovrin_init_serial takes the identity buffer before reset.
                *leading, reset = args
                status = library.function(name)(*leading, identity, reset,
                                                ctypes.byref(instrument))
        finally:
            library.bus = bus  # an open selects its bus even when it fails
        raise_for(library, name, status)
    return Meter(library, instrument.value, bus, decode(identity))


def open_gpib(address, timeout=GpibTimeout.T10s, reset=False, *, library=None):
    """Opens the instrument at GPIB primary address 0..30.

    timeout is an NI-488.2 time-out code (GpibTimeout; GpibTimeout.at_least(s)
    picks one for s seconds); reset sends device clear, *RST and *CLS first.
    library names the tovrin library file, on the first load only.
    """
    return _open(_library.load(library), _library.GPIB, "tovrin_init_gpib", address, timeout,
                 _flag(reset))


def open_serial(port, baud=9600, timeout=1.0, block_check=False, group=0, user=0, reset=False,
                *, library=None):
    """Opens the instrument at group and user address 0..15 on COM port 1..4
    (tovrin.set_serial_device maps a port to a device). timeout in seconds
    bounds each read and write; block_check must match the line's setting;
    reset sends *RST first."""
    return _open(_library.load(library), _library.SERIAL, "tovrin_init_serial", port, baud,
                 float(timeout), _flag(block_check), group, user, _flag(reset))
