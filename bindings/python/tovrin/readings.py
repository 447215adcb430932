"""The values the meter gives back, as small immutable types."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Iterable, List, NamedTuple, Optional, Tuple


@dataclass(frozen=True)
class Reading:
    """A reading and its unit text as the meter sent it ("OHM", "OHM/KM", "PCT")."""
    value: float
    unit: str

    def __float__(self) -> float:
        return float(self.value)

    def __str__(self) -> str:
        return f"{self.value:.7g} {self.unit}"


class ToleranceCounts(NamedTuple):
    """The tolerance comparator's counters; None for a counter the meter did not send."""
    below: Optional[int]
    inside: Optional[int]
    above: Optional[int]
    total: Optional[int]


class ClassCounts(NamedTuple):
    """The classification comparator's counters: classes[k] for class k (0..8),
    and the total; None for a counter the meter did not send."""
    classes: Tuple[Optional[int], ...]
    total: Optional[int]


class CoolingSample(NamedTuple):
    """One record of a cooling curve."""
    time: float  # seconds since the load came off
    value: float


class CoolingFit(NamedTuple):
    """R(t) = r_inf + (r0 - r_inf) exp(-t / tau), fitted by least squares."""
    r0: float  # at the switch-off, ohm
    tau: float  # seconds
    r_inf: float  # the asymptote, ohm
    residual: float  # root mean square of the residuals, ohm


class CoolingCurve(List[CoolingSample]):
    """A recorded cooling curve: a list of (time, value) pairs, with the
    values' unit text."""

    def __init__(self, samples: Iterable[Tuple[float, float]] = (), unit: str = "") -> None:
        super().__init__(CoolingSample(float(t), float(v)) for t, v in samples)
        self.unit = unit

    @property
    def times(self) -> List[float]:
        """The records' times, in seconds since the load came off."""
        return [sample.time for sample in self]

    @property
    def values(self) -> List[float]:
        """The records' values, in unit."""
        return [sample.value for sample in self]

    def fit(self) -> CoolingFit:
        """The cooling law fitted to the curve (tovrin_cool_fit)."""
        from .analysis import fit_cooling
        return fit_cooling(self)

    def __repr__(self) -> str:
        return f"CoolingCurve({list.__repr__(self)}, unit={self.unit!r})"


class TemperatureRise(NamedTuple):
    """The winding's temperature by the resistance method, and its rise."""
    winding_temperature: float  # degrees Celsius
    rise: float  # kelvin above the coolant


class Revision(NamedTuple):
    """The driver's version and the instrument's firmware revision."""
    driver: str
    instrument: str
