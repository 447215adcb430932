"""Meter methods: display and system settings, the error queue."""

from ._api_data import STATUS_CODES, STATUS_RANGES
from .enums import DisplayMode, KeyboardAccess
from .errors import raise_for

# The codes tovrin_system_error returns for a failure of its own, as opposed
# to an error number of the instrument's queue: the argument checks and the
# driver's named codes above 0. (The serial-port layer's codes are not among
# them: there they are the instrument's numbers -101 .. -108.)
_ARGUMENT_CHECKS = next((first, last) for first, last, _text in STATUS_RANGES if last < 0)
_DRIVER_CODES = frozenset(value for _name, _short, value, _text in STATUS_CODES if value > 0)


def _driver_failure(status):
    return status in _DRIVER_CODES or _ARGUMENT_CHECKS[0] <= status <= _ARGUMENT_CHECKS[1]


def _flag(value):
    return 1 if value else 0


class SystemFunctions:
    """Display, System."""

    def set_display_mode(self, mode, *, nominal=1.0, length=1.0, cross_section=1.0, density=1.0,
                         mass=1.0, measuring_length=1.0):
        """Switches the calculated display on with a DisplayMode and the data it
        uses (the meter's defaults are 1 each): nominal in ohm, length in m (in
        ft for R_PER_10FT and R_PER_KFT), cross_section in mm2, density in
        g/cm3, mass in g, measuring_length in m."""
        self._call("tovrin_disp_mode", 1, DisplayMode(mode), float(nominal), float(length),
                   float(cross_section), float(density), float(mass), float(measuring_length))

    def calculation_off(self):
        """Switches the calculated display off: readings are resistances again."""
        self._call("tovrin_disp_mode", 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)

    def set_display(self, enabled=True):
        self._call("tovrin_disp_enable", _flag(enabled))

    def set_contrast(self, contrast):
        """Display contrast 0.0 .. 1.0."""
        self._call("tovrin_disp_contrast", float(contrast))

    def set_outputs(self, *, pin3=False, pin21=False):
        """The two TTL outputs."""
        self._call("tovrin_system_output", _flag(pin3), _flag(pin21))

    def set_keyboard(self, *, locked=False, access=KeyboardAccess.FULL):
        """Keyboard access level and lock."""
        self._call("tovrin_system_keyboard", _flag(locked), KeyboardAccess(access))

    def set_beeper(self, enabled=True):
        self._call("tovrin_system_buzzer", _flag(enabled))

    def error(self):
        """Drains the instrument's error queue and returns the first error number
        in it (-222, or a device error such as 21), 0 when it was empty. A
        failure of the exchange itself raises TovrinError."""
        with self._library.lock:
            status = self._invoke("tovrin_system_error")
            if _driver_failure(status):
                raise_for(self._library, "tovrin_system_error", status)
        return status
