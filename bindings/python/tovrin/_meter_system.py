"""Meter methods: display and system settings, the error queue."""

from __future__ import annotations

from typing import Union

from ._api_data import STATUS_CODES, STATUS_RANGES
from ._calls import MeterCalls
from .enums import DisplayMode, KeyboardAccess
from .errors import raise_for

# The codes tovrin_system_error returns for a failure of its own, as opposed
# to an error number of the instrument's queue: the argument checks and the
# driver's named codes above 0. (The serial-port layer's codes are not among
# them: there they are the instrument's numbers -101 .. -108.)
_ARGUMENT_CHECKS = next((first, last) for first, last, _text in STATUS_RANGES if last < 0)
_DRIVER_CODES = frozenset(value for _name, _short, value, _text in STATUS_CODES if value > 0)

DisplayModeChoice = Union[DisplayMode, str]
AccessChoice = Union[KeyboardAccess, str]


def _driver_failure(status: int) -> bool:
    return status in _DRIVER_CODES or _ARGUMENT_CHECKS[0] <= status <= _ARGUMENT_CHECKS[1]


class SystemFunctions(MeterCalls):
    """Display, System."""

    def set_display_mode(self, mode: DisplayModeChoice, *, nominal: float = 1.0,
                         length: float = 1.0, cross_section: float = 1.0, density: float = 1.0,
                         mass: float = 1.0, measuring_length: float = 1.0) -> None:
        """Switches the calculated display on with a DisplayMode (or the tool's
        word: "ohm-per-km", "resistivity", ...) and the data it uses (the
        meter's defaults are 1 each): nominal in ohm, length in m (in ft for
        OHM_PER_10FT and OHM_PER_KFT), cross_section in mm2, density in g/cm3,
        mass in g, measuring_length in m."""
        self._send("tovrin_disp_mode", calculate=True, mode=mode, nominal=nominal,
                   length=length, cross_section=cross_section, density=density, mass=mass,
                   measuring_length=measuring_length)

    def calculation_off(self) -> None:
        """Switches the calculated display off: readings are resistances again."""
        self._call("tovrin_disp_mode", 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)

    def set_display(self, enabled: bool = True) -> None:
        """Switches the display on or off."""
        self._send("tovrin_disp_enable", enabled=enabled)

    def set_contrast(self, contrast: float) -> None:
        """Display contrast 0.0 .. 1.0."""
        self._send("tovrin_disp_contrast", contrast=contrast)

    def set_outputs(self, *, pin3: bool = False, pin21: bool = False) -> None:
        """The two TTL outputs."""
        self._send("tovrin_system_output", pin3=pin3, pin21=pin21)

    def set_keyboard(self, *, locked: bool = False,
                     access: AccessChoice = KeyboardAccess.FULL) -> None:
        """Keyboard access level ("full", "range", "measurement") and lock."""
        self._send("tovrin_system_keyboard", locked=locked, access=access)

    def set_beeper(self, enabled: bool = True) -> None:
        """Switches the beeper on or off."""
        self._send("tovrin_system_buzzer", enabled=enabled)

    def error(self) -> int:
        """Drains the instrument's error queue and returns the first error number
        in it (-222, or a device error such as 21), 0 when it was empty. A
        failure of the exchange itself raises TovrinError."""
        with self._lock:
            status = self._invoke("tovrin_system_error")
            if _driver_failure(status):
                raise_for(self._library, "tovrin_system_error", status)
        return status
