"""Arguments checked before the call, against the bounds and choices the API
description gives each parameter (tovrin._prototypes), so that a wrong one
raises ValueError or TypeError naming the parameter, its value and what it
may be, and nothing reaches the meter."""

from __future__ import annotations

import math
import numbers
import operator
from typing import List, Optional, Union

from ._choices import choice
from ._prototypes import PROTOTYPES, Param

# An int parameter without bounds still has to fit a C int.
INT_MIN, INT_MAX = -2**31, 2**31 - 1
_SCALARS = ("int", "double")

Number = Union[int, float]


def bound_text(value: Optional[float]) -> str:
    """A bound as the reader wants it: 255, 72000, 0.5, 999.989990234375."""
    if value is None:
        return "?"
    number = float(value)
    return str(int(number)) if number.is_integer() else repr(number)


def _outside(parameter: str, value: object, param: Param) -> ValueError:
    low, high = param.minimum, param.maximum
    if high is None:
        return ValueError(f"{parameter}: {value!r} is less than {bound_text(low)}")
    if low is None:
        return ValueError(f"{parameter}: {value!r} is more than {bound_text(high)}")
    return ValueError(f"{parameter}: {value!r} is outside {bound_text(low)}..{bound_text(high)}")


def flag(parameter: str, value: object) -> int:
    """A switch: True or False (or 1 or 0)."""
    if isinstance(value, bool) or (isinstance(value, int) and value in (0, 1)):
        return int(value)
    raise TypeError(f"{parameter}: takes True or False, not {value!r}")


def whole(parameter: str, value: object, param: Param) -> int:
    """An int within the parameter's bounds and a C int's."""
    if isinstance(value, bool):
        raise TypeError(f"{parameter}: takes a whole number, not {value!r}")
    try:
        number = operator.index(value)  # type: ignore[arg-type]
    except TypeError:
        raise TypeError(f"{parameter}: takes a whole number, not "
                        f"{type(value).__name__} {value!r}") from None
    low = INT_MIN if param.minimum is None else param.minimum
    high = INT_MAX if param.maximum is None else param.maximum
    if not low <= number <= high:
        if param.minimum is None and param.maximum is None:
            raise ValueError(f"{parameter}: {value!r} does not fit a C int")
        raise _outside(parameter, value, param)
    return number


def real(parameter: str, value: object, param: Param) -> float:
    """A finite real within the parameter's bounds."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{parameter}: takes a number, not {type(value).__name__} {value!r}")
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"{parameter}: {value!r} is not a finite number")
    if ((param.minimum is not None and number < param.minimum)
            or (param.maximum is not None and number > param.maximum)):
        raise _outside(parameter, value, param)
    return number


def check(param: Param, parameter: str, value: object) -> Number:
    """value converted for param, named parameter in any error."""
    if param.choices:
        return int(choice(param.choices, value, parameter))
    if param.kind == "int":
        if param.minimum == 0 and param.maximum == 1:
            return flag(parameter, value)
        return whole(parameter, value, param)
    return real(parameter, value, param)


def scalar_inputs(function: str) -> List[Param]:
    """The int and double inputs of a function a caller gives, in order (not
    the instrumentID, which the Meter gives)."""
    return [p for p in PROTOTYPES[function].params
            if p.kind in _SCALARS and p.name != "instrumentID"]


def inputs(function: str, **values: object) -> List[Number]:
    """Every int and double input of function, given in order under the
    caller's names, checked and converted."""
    params = scalar_inputs(function)
    if len(params) != len(values):
        raise RuntimeError(f"{function} takes {len(params)} inputs, {len(values)} given")
    return [check(param, parameter, value)
            for param, (parameter, value) in zip(params, values.items())]
