"""The simulated meter's GPIB front: the driver pointed at it, its control
calls as methods."""

from __future__ import annotations

import ctypes
import os
import sys
from types import TracebackType
from typing import Any, List, Mapping, Optional, Type

from .. import _library, defaults
from .._platform import set_gpib_library
from ..meter import Meter, Timeout, open_gpib
from ._control import PROTOTYPES, Fault

ENVIRONMENT_VARIABLE = "TOVRIN_SIM_GPIB_LIBRARY"


def front_name(platform: str = sys.platform) -> str:
    """The file name of the GPIB front on a platform."""
    return "tovrin_simgpib.dll" if platform == "win32" else "libtovrin_simgpib.so"


def find_front(path: Optional[_library.PathLike] = None, driver_path: Optional[str] = None,
               environ: Optional[Mapping[str, str]] = None) -> str:
    """The GPIB front's file: the path given, TOVRIN_SIM_GPIB_LIBRARY, or the
    file installed beside the driver library."""
    environ = os.environ if environ is None else environ
    if path:
        places = [os.fspath(path)]
    elif environ.get(ENVIRONMENT_VARIABLE):
        places = [environ[ENVIRONMENT_VARIABLE]]
    elif driver_path and os.path.dirname(driver_path):
        places = [os.path.join(os.path.dirname(driver_path), front_name())]
    else:
        places = []
    for place in places:
        if os.path.isfile(place):
            return os.path.abspath(place)
    where = ", ".join(places) if places else "nowhere: the driver's folder is unknown"
    raise FileNotFoundError(
        f"no simulated GPIB front ({front_name()}) found; looked at {where}. It comes beside "
        f"the driver: on Debian in the package tovrin-tools, in the Windows zip as "
        f"bin\\{front_name('win32')}; or name it with path= or {ENVIRONMENT_VARIABLE}")


class GpibSim:
    """Points the driver at the simulated meter's GPIB front, a meter at every
    primary address 0..30, and steers those meters. close() (or the end of a
    with block) closes the meters opened through open() and gives the driver
    its default NI-488.2 library back.

    Addresses are 0..30, or ALL_METERS (-1) where the call takes every meter.
    A control call refused for its argument raises ValueError.
    """

    def __init__(self, path: Optional[_library.PathLike] = None, *,
                 library: Optional[_library.PathLike] = None, reset: bool = True) -> None:
        self._driver = _library.load(library)
        self.path = find_front(path, self._driver.path)
        # The same file as the driver dlopens, so one and the same instance.
        self._front = ctypes.CDLL(self.path)
        for name, (restype, argtypes) in PROTOTYPES.items():
            function = getattr(self._front, name)
            function.restype, function.argtypes = restype, argtypes
        self._meters: List[Meter] = []
        self._closed = False
        if reset:
            self.reset()
        set_gpib_library(self.path)

    def __enter__(self) -> "GpibSim":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 trace: Optional[TracebackType]) -> None:
        self.close()

    def close(self) -> None:
        """Closes the meters opened through open() and restores the default
        NI-488.2 library."""
        if self._closed:
            return
        self._closed = True
        for meter in self._meters:
            if not meter.closed:
                meter.close()
        set_gpib_library(None)

    def open(self, address: int = defaults.GPIB_ADDRESS,
             timeout: Timeout = defaults.GPIB_TIMEOUT, reset: bool = defaults.RESET) -> Meter:
        """Opens the meter at address through the driver (tovrin.open_gpib)."""
        meter = open_gpib(address, timeout, reset)
        self._meters.append(meter)
        return meter

    def _control(self, name: str, *args: Any) -> int:
        result: int = getattr(self._front, name)(*args)
        if result == -1:
            raise ValueError(f"{name}{args}: refused by the simulated meter")
        return result

    def reset(self) -> None:
        """Every meter to power-on, the clock to 0 at time scale 1, faults
        cleared, every descriptor closed."""
        self._front.tovrin_sim_reset()

    def set_resistance(self, address: int, ohm: float) -> None:
        """The test object's resistance at address."""
        self._control("tovrin_sim_set_resistance", address, float(ohm))

    def set_temperature(self, address: int, celsius: float) -> None:
        """The test object's temperature at address."""
        self._control("tovrin_sim_set_temperature", address, float(celsius))

    def set_noise(self, address: int, relative: float, seed: int = 1) -> None:
        """Gaussian noise of that relative standard deviation on readings (0: exact)."""
        self._control("tovrin_sim_set_noise", address, float(relative), seed)

    def set_time_scale(self, simulated_seconds_per_second: float) -> None:
        """How many simulated seconds pass per real second."""
        self._control("tovrin_sim_set_time_scale", float(simulated_seconds_per_second))

    def advance_clock(self, seconds: float) -> None:
        """Lets seconds of the meters' time pass at once."""
        self._control("tovrin_sim_advance_clock", float(seconds))

    def time(self) -> float:
        """Simulated seconds since the reset."""
        seconds: float = self._front.tovrin_sim_time()
        return seconds

    def inject_fault(self, address: int, fault: Fault, count: int = 1, skip: int = 0) -> None:
        """Makes a Fault hit the next count occurrences, after skip untouched ones."""
        self._control("tovrin_sim_inject_fault_after", address, Fault(fault), skip, count)

    def set_present(self, address: int, present: bool = True) -> None:
        """Puts a meter at address (or -1, every address) on the bus or takes it
        off: an absent address behaves as one with no device."""
        self._control("tovrin_sim_set_present", address, 1 if present else 0)

    def set_cooling_law(self, address: int, hot_resistance: float = 0.0, tau: float = 30.0,
                        sample_interval: float = 0.2) -> None:
        """The winding's cooling: hot resistance in ohm (0: 1.3 times the cold
        one), time constant and sample interval in seconds."""
        self._control("tovrin_sim_set_cooling_law", address, float(hot_resistance), float(tau),
                      float(sample_interval))

    def cooling_record_count(self, address: int) -> int:
        """How many cooling-curve records the meter at address holds."""
        return self._control("tovrin_sim_cooling_record_count", address)

    def messages(self, address: int) -> List[str]:
        """The program messages the meter received since the reset, in order,
        each as received (its line feed included)."""
        count = self._control("tovrin_sim_message_count", address)
        return [self._message(address, index) for index in range(count)]

    def _message(self, address: int, index: int) -> str:
        size = 8192
        while True:
            text = ctypes.create_string_buffer(size)
            length = self._front.tovrin_sim_message(address, index, text, size)
            if length >= 0:
                return text.raw[:length].decode("latin-1")
            if size >= 1 << 20:
                raise ValueError(f"no message {index} at address {address}")
            size *= 16

    def device_clear_count(self, address: int) -> int:
        """How many device clears the meter at address received."""
        return self._control("tovrin_sim_device_clear_count", address)

    def is_remote(self, address: int) -> bool:
        """Whether the meter at address is in remote control."""
        return self._control("tovrin_sim_is_remote", address) == 1

    def open_descriptor_count(self) -> int:
        """How many device descriptors are open on the simulated bus."""
        count: int = self._front.tovrin_sim_open_descriptor_count()
        return count
