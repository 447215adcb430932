"""tovrin: the low-resistance meter's driver library from Python (ctypes).

    import tovrin
    with tovrin.open_gpib(5, timeout=2.0) as meter:
        meter.configure_mode(range="2m", resolution="high")
        print(meter.identity, meter.measure())

tovrin.open_gpib and tovrin.open_serial give a Meter, with the command-line
tool's defaults (tovrin.defaults) and time-outs in seconds; a status other
than 0 raises TovrinError, an argument outside what a call takes ValueError
or TypeError before anything is sent. The header's constants are IntEnums
(Range, Resolution, Mode, ...); tovrin.raw has the C functions themselves,
tovrin.constants the constants under their C names, tovrin.sim the
simulated meter; `python -m tovrin` identifies, reports and scans.
"""

from . import constants, defaults, raw
from ._library import LibraryLoadError
from ._platform import (driver_version, error_message, load_library, set_gpib_library,
                        set_serial_device, trace_enable, trace_read)
from .analysis import fit_cooling, temperature_rise
from .enums import (Conductor, ControlChar, CurrentLevel, CurrentShape, DisplayMode, Frequency,
                    GpibTimeout, Ground, Interface, KeyboardAccess, Limit, Loading, Mode,
                    OperationEvent, Range, Reset, Resolution, StandardEvent, Status)
from .errors import TovrinError, status_name, status_text
from .meter import Meter, open_gpib, open_serial
from .readings import (ClassCounts, CoolingCurve, CoolingFit, CoolingSample, Reading, Revision,
                       TemperatureRise, ToleranceCounts)

__version__ = "1.0.0"

__all__ = [
    "ClassCounts", "Conductor", "ControlChar", "CoolingCurve", "CoolingFit", "CoolingSample",
    "CurrentLevel", "CurrentShape", "DisplayMode", "Frequency", "GpibTimeout", "Ground",
    "Interface", "KeyboardAccess", "LibraryLoadError", "Limit", "Loading", "Meter", "Mode",
    "OperationEvent", "Range", "Reading", "Reset", "Resolution", "Revision", "StandardEvent",
    "Status", "TemperatureRise", "ToleranceCounts", "TovrinError", "constants", "defaults",
    "driver_version", "error_message", "fit_cooling", "load_library", "open_gpib",
    "open_serial", "raw", "set_gpib_library", "set_serial_device", "status_name",
    "status_text", "temperature_rise", "trace_enable", "trace_read",
]
