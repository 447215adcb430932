"""Named choices: an argument given as its enum's member, the member's name,
or one of its words (the command-line tool's spellings, "2m", "pulse",
"high"), in any letter case. A plain number is read as a word
(frequency=50 is 50 Hz, range=2 the 2 ohm range), never as the driver's
code, which the member gives."""

from __future__ import annotations

import enum
import numbers
from typing import Dict, List, Tuple, Type

from . import _enums
from ._api_data import ENUMS

# enum name -> (every spelling in lower case -> value, the words to show)
_SPELLINGS: Dict[str, Tuple[Dict[str, int], List[str]]] = {}
for _name, _help, _members in ENUMS:
    _SPELLINGS[_name] = (
        {spelling.lower(): value for member, value, words in _members
         for spelling in (member, *words)},
        [words[0] if words else member.lower() for member, _value, words in _members])


def enum_type(name: str) -> Type[enum.IntEnum]:
    """The IntEnum class of a named choice ("Range")."""
    kind: Type[enum.IntEnum] = getattr(_enums, name)
    return kind


def words(name: str) -> List[str]:
    """The spelling shown for each member of a named choice, in order."""
    return list(_SPELLINGS[name][1]) if name in _SPELLINGS else [m.name for m in enum_type(name)]


def _number_word(value: numbers.Real) -> str:
    number = float(value)
    return str(int(number)) if number.is_integer() else repr(number)


def choice(name: str, value: object, parameter: str) -> enum.IntEnum:
    """The member of enum name that value stands for; TypeError for a value
    of another kind, ValueError for one that names no member."""
    kind = enum_type(name)
    if isinstance(value, kind):
        return value
    spellings = _SPELLINGS.get(name, ({m.name.lower(): int(m) for m in kind}, []))[0]
    shown = ", ".join(words(name))
    if isinstance(value, str):
        key = value.lower()
    elif isinstance(value, numbers.Real) and not isinstance(value, (bool, enum.Enum)):
        key = _number_word(value)
    else:
        raise TypeError(f"{parameter}: takes a {name} (or its name, or one of {shown}), not "
                        f"{value!r}")
    if key not in spellings:
        raise ValueError(f"{parameter}: {value!r} is not one of {shown} (nor the name of a "
                         f"{name} member)")
    return kind(spellings[key])
