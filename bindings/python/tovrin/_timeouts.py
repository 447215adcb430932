"""The NI-488.2 time-out codes that tovrin_init_gpib takes, and time-outs in
seconds turned into them: the smallest code that waits at least as long, as
the command-line tool picks it."""

from __future__ import annotations

import enum
import math
import numbers
from typing import Optional, Type, TypeVar

from ._api_data import GPIB_TIMEOUTS

_SECONDS = {code: seconds for _name, code, seconds in GPIB_TIMEOUTS}
_NAMES = {code: name for name, code, _seconds in GPIB_TIMEOUTS}
# A time-out given as 0.3 is 0.29999999999999999 as a double: it still takes
# T300ms, not the next code.
RELATIVE_SLACK = 1e-9
LONGEST_CODE = max(code for code, seconds in _SECONDS.items() if seconds is not None)
LONGEST_SECONDS = float(_SECONDS[LONGEST_CODE] or 0.0)

Codes = TypeVar("Codes", bound="TimeoutCodes")


class TimeoutCodes(enum.IntEnum):
    """NI-488.2 time-out codes with their seconds (the base of GpibTimeout)."""

    @property
    def seconds(self) -> Optional[float]:
        """The time-out in seconds; None for TNONE, which waits without end."""
        return _SECONDS[int(self)]

    @classmethod
    def at_least(cls: Type[Codes], seconds: float) -> Codes:
        """The shortest code that waits at least seconds (above 0, at most 1000)."""
        return cls(code_for_seconds(seconds, "seconds"))


def code_for_seconds(seconds: object, name: str) -> int:
    """The smallest code whose time-out covers seconds; ValueError or
    TypeError, naming the parameter, for anything else."""
    if isinstance(seconds, bool) or not isinstance(seconds, numbers.Real):
        raise TypeError(f"{name}: a time-out is a number of seconds, not "
                        f"{type(seconds).__name__} {seconds!r}")
    value = float(seconds)
    if not math.isfinite(value) or value <= 0.0:
        raise ValueError(f"{name}: {seconds!r} s is not a time-out above 0 s "
                         f"(GpibTimeout.TNONE waits without end)")
    for code, limit in sorted(_SECONDS.items()):
        if limit is not None and value <= limit * (1.0 + RELATIVE_SLACK):
            return code
    raise ValueError(f"{name}: {seconds!r} s is above the longest NI-488.2 time-out, "
                     f"{LONGEST_SECONDS:g} s ({_NAMES[LONGEST_CODE]})")


def gpib_code(timeout: object, name: str = "timeout") -> int:
    """A GPIB open's time-out as its code: a TimeoutCodes member as it is
    (TNONE included), a number as seconds."""
    if isinstance(timeout, TimeoutCodes):
        return int(timeout)
    if timeout is None:
        raise TypeError(f"{name}: None is no time-out; give seconds, or GpibTimeout.TNONE "
                        f"to wait without end")
    return code_for_seconds(timeout, name)
