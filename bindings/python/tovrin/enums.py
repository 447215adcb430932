"""The constants of tovrin.h as IntEnums, their values from the API description.

Which enum a constant belongs to is the one thing said here; the values come
from the generated _api_data. A few values the header documents without
naming (the constant current, the display modes, the keyboard access levels)
and the NI-488.2 time-out codes are added by hand.
"""

import enum
import re

from ._api_data import CONSTANTS, STATUS_CODES

# (enum, pattern matched against the whole constant name, member name); the
# first rule that matches places a constant.
RULES = (
    ("Range", r"TOVRIN_AUTO_RANGE", "AUTO"),
    ("Range", r"TOVRIN_RANGE_(\w+)", r"R\1"),
    ("Resolution", r"TOVRIN_RESOL_(\w+)", r"\1"),
    ("Mode", r"TOVRIN_MODE_(\w+)", r"\1"),
    ("Frequency", r"TOVRIN_FREQ_(\d+)HZ", r"HZ\1"),
    ("CurrentShape", r"TOVRIN_CURRENT_(UNIPOLAR|BIPOLAR)", r"\1"),
    ("CurrentLevel", r"TOVRIN_CURRENT_(SMALL|MEDIUM|LARGE)", r"\1"),
    ("Loading", r"TOVRIN_LOADING_(\w+)", r"\1"),
    ("Ground", r"TOVRIN_GROUND_(\w+)", r"\1"),
    ("Reset", r"TOVRIN_RESET_(\w+)", r"\1"),
    ("Limit", r"tovrin_MAX_(\w+)", r"\1"),
    ("Interface", r"tovrin_(GPIB|SERIAL)", r"\1"),
    ("OperationEvent", r"tovrin_(EOC|MEASURING|RANGING)", r"\1"),
    ("StandardEvent", r"tovrin_(DEVICE_DEP_ERROR|EXECUATION_ERROR)", r"\1"),
    ("ControlChar", r"(NUL|STX|ETX|EOT|ENQ|ACK|NAK|CR)", r"\1"),
)

# Register bits combine.
FLAGS = {"OperationEvent", "StandardEvent"}

# Values the header documents but does not name.
EXTRA_MEMBERS = {
    "CurrentShape": {"CONSTANT": 2},  # currentShape 2: constant current
}

ENUM_NAMES = tuple(dict.fromkeys(rule[0] for rule in RULES))


def place(constant):
    """(enum, member) for a constant's name, or None when no rule takes it."""
    for enum_name, pattern, member in RULES:
        match = re.fullmatch(pattern, constant)
        if match:
            return enum_name, match.expand(member)
    return None


def _members():
    members = {name: {} for name in ENUM_NAMES}
    for constant, value in CONSTANTS:
        placed = place(constant)
        if placed:
            members[placed[0]][placed[1]] = value
    for enum_name, extra in EXTRA_MEMBERS.items():
        members[enum_name].update(extra)
    return members


_MEMBERS = _members()


def _make(name):
    base = enum.IntFlag if name in FLAGS else enum.IntEnum
    return base(name, _MEMBERS[name], module=__name__)


Range = _make("Range")
Resolution = _make("Resolution")
Mode = _make("Mode")
Frequency = _make("Frequency")
CurrentShape = _make("CurrentShape")
CurrentLevel = _make("CurrentLevel")
Loading = _make("Loading")
Ground = _make("Ground")
Reset = _make("Reset")
Limit = _make("Limit")
Interface = _make("Interface")
OperationEvent = _make("OperationEvent")
StandardEvent = _make("StandardEvent")
ControlChar = _make("ControlChar")

# Every named status code under its short name: Status.ERR_NOT_OPEN == 232.
Status = enum.IntEnum("Status", [(short, value) for _name, short, value, _text in STATUS_CODES],
                      module=__name__)


class DisplayMode(enum.IntEnum):
    """displayMode of the calculated display (tovrin_disp_mode)."""
    R_PER_M = 0  # ohm per metre of LENGTH0
    R_PER_KM = 1  # ohm per kilometre
    R_PER_10FT = 2  # ohm per ten feet
    R_PER_KFT = 3  # ohm per thousand feet
    DELTA_PERCENT = 4  # deviation from the nominal in percent
    RHO1 = 5  # resistivity from length and cross-section
    RHO2 = 6  # resistivity from mass, lengths and density
    GAMMA1 = 7  # conductivity from length and cross-section
    GAMMA2 = 8  # conductivity from mass, lengths and density


class KeyboardAccess(enum.IntEnum):
    """keyboardAccess of tovrin_system_keyboard."""
    FULL = 0
    RANGE = 1
    MEASUREMENT = 2


class GpibTimeout(enum.IntEnum):
    """The NI-488.2 time-out codes tovrin_init_gpib passes to the bus."""
    TNONE = 0
    T10us = 1
    T30us = 2
    T100us = 3
    T300us = 4
    T1ms = 5
    T3ms = 6
    T10ms = 7
    T30ms = 8
    T100ms = 9
    T300ms = 10
    T1s = 11
    T3s = 12
    T10s = 13
    T30s = 14
    T100s = 15
    T300s = 16
    T1000s = 17

    @property
    def seconds(self):
        """The time-out in seconds; None for TNONE (no time-out)."""
        if self is GpibTimeout.TNONE:
            return None
        return (1e-5, 3e-5)[(self - 1) % 2] * 10 ** ((self - 1) // 2)

    @classmethod
    def at_least(cls, seconds):
        """The shortest code that waits at least seconds."""
        for code in list(cls)[1:]:
            if code.seconds >= seconds * (1 - 1e-9):
                return code
        raise ValueError(f"no NI-488.2 time-out of {seconds} s or more")


class Conductor:
    """conductorConstant of tovrin_cool_temperature_rise, in degrees Celsius."""
    COPPER = 235.0
    ALUMINIUM = 225.0
