"""The simulated meter, so that the driver runs without hardware.

    with tovrin.sim.gpib() as sim:          # the driver loads the GPIB front
        sim.set_resistance(5, 0.0123)
        with sim.open(5) as meter: ...

    with tovrin.sim.serial(resistance=0.0123) as line:   # tovrin-sim on a pty
        with line.open() as meter: ...

gpib() finds libtovrin_simgpib.so beside the driver library (or at path=,
or TOVRIN_SIM_GPIB_LIBRARY); serial() finds tovrin-sim in the bin folder
beside it (or at program=, TOVRIN_SIM_PROGRAM, or on PATH).
"""

from __future__ import annotations

from typing import Any, Iterable, Optional, Tuple

from .. import defaults
from .._library import PathLike
from ._control import ALL_METERS, Fault
from ._gpib import GpibSim, find_front
from ._serial import FAULT_OPTIONS, VALUE_OPTIONS, SerialSim, find_program

IDENTITY = "TOVRIN,SIMULATED METER,0,1.0"


def gpib(path: Optional[PathLike] = None, **options: Any) -> GpibSim:
    """A GpibSim: the driver pointed at the simulated GPIB front, every meter reset."""
    return GpibSim(path, **options)


def serial(meters: Iterable[Tuple[int, int]] = ((defaults.GROUP, defaults.USER),),
           **options: Any) -> SerialSim:
    """A SerialSim: tovrin-sim serving meters on a pty, COM1 mapped to it."""
    return SerialSim(meters, **options)


__all__ = ["ALL_METERS", "FAULT_OPTIONS", "Fault", "GpibSim", "IDENTITY", "SerialSim",
           "VALUE_OPTIONS", "find_front", "find_program", "gpib", "serial"]
