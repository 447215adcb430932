"""The constants of tovrin.h as IntEnums, their values from the API description.

The named choices of the parameters (Range, Resolution, ..., DisplayMode,
KeyboardAccess), the NI-488.2 time-out codes (GpibTimeout) and the status
codes (Status) are generated from the description (tovrin._enums). The other constants fall into the
groups below by the one thing said here: which group a constant belongs to.
"""

import enum
from typing import Set

from ._api_data import CONSTANTS
from ._enums import (CurrentLevel, CurrentShape, DisplayMode, Frequency, GpibTimeout, Ground,
                     KeyboardAccess, Loading, Mode, Range, Resolution, Status)

_VALUE = dict(CONSTANTS)
# The constants the groups below take, so that a test finds one that none takes.
GROUPED: Set[str] = set()


def _constant(name: str) -> int:
    GROUPED.add(name)
    return _VALUE[name]


class Reset(enum.IntEnum):
    """reset of tovrin_init_gpib and tovrin_init_serial (the opens take True or False)."""
    OFF = _constant("TOVRIN_RESET_OFF")
    ON = _constant("TOVRIN_RESET_ON")


class Limit(enum.IntEnum):
    """The driver's limits: the highest instrumentID, the text length, the class limits."""
    INSTR = _constant("tovrin_MAX_INSTR")
    CMD = _constant("tovrin_MAX_CMD")
    BINN_LIMIT = _constant("tovrin_MAX_BINN_LIMIT")


class Interface(enum.IntEnum):
    """The buses: what tovrin_thread_interface takes."""
    GPIB = _constant("tovrin_GPIB")
    SERIAL = _constant("tovrin_SERIAL")


class OperationEvent(enum.IntFlag):
    """Bits of the operation event register."""
    EOC = _constant("tovrin_EOC")
    MEASURING = _constant("tovrin_MEASURING")
    RANGING = _constant("tovrin_RANGING")


class StandardEvent(enum.IntFlag):
    """Bits of the standard event register."""
    DEVICE_DEP_ERROR = _constant("tovrin_DEVICE_DEP_ERROR")
    EXECUATION_ERROR = _constant("tovrin_EXECUATION_ERROR")


class ControlChar(enum.IntEnum):
    """The control bytes of the RS-232 block protocol."""
    NUL = _constant("NUL")
    STX = _constant("STX")
    ETX = _constant("ETX")
    EOT = _constant("EOT")
    ENQ = _constant("ENQ")
    ACK = _constant("ACK")
    NAK = _constant("NAK")
    CR = _constant("CR")


class Conductor:
    """conductorConstant of tovrin_cool_temperature_rise, in degrees Celsius."""
    COPPER = 235.0
    ALUMINIUM = 225.0


# The groups of constants, in the order of the description's.
CONSTANT_GROUPS = (Range, Resolution, Mode, Frequency, CurrentShape, CurrentLevel, Loading,
                   Ground, Reset, Limit, Interface, OperationEvent, StandardEvent, ControlChar)

__all__ = ["CONSTANT_GROUPS", "Conductor", "ControlChar", "CurrentLevel", "CurrentShape",
           "DisplayMode", "Frequency", "GpibTimeout", "Ground", "Interface", "KeyboardAccess",
           "Limit", "Loading", "Mode", "OperationEvent", "Range", "Reset", "Resolution",
           "StandardEvent", "Status"]
