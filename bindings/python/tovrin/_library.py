"""Finding and loading the tovrin library, and the process-wide state around it.

The library is looked for, in this order: the path given to load(), the
environment variable TOVRIN_LIBRARY, the package's own folder, then the
system loader (libtovrin.so.1; tovrin.dll). A path given or named in the
environment is taken as it is: when it does not load, that is an error, not
a reason to try another library.
"""

import ctypes
import os
import sys
import threading

from ._prototypes import PROTOTYPES

ENVIRONMENT_VARIABLE = "TOVRIN_LIBRARY"
PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))

GPIB, SERIAL = "gpib", "serial"


def library_name(platform=sys.platform):
    return "tovrin.dll" if platform == "win32" else "libtovrin.so.1"


def candidates(path=None, environ=None, package_dir=PACKAGE_DIR, platform=sys.platform,
               exists=os.path.exists):
    """The places to load the library from, in order, as (how, path or name)."""
    environ = os.environ if environ is None else environ
    if path:
        return [("the path given", os.fspath(path))]
    if environ.get(ENVIRONMENT_VARIABLE):
        return [(ENVIRONMENT_VARIABLE, environ[ENVIRONMENT_VARIABLE])]
    found = []
    beside = os.path.join(package_dir, library_name(platform))
    if exists(beside):
        found.append(("the package folder", beside))
    found.append(("the system loader", library_name(platform)))
    return found


def _open(file):
    # tovrin.dll is __stdcall on x86 (WinDLL); on x64 both are the one convention.
    if sys.platform == "win32":
        return ctypes.WinDLL(file)
    return ctypes.CDLL(file)


class _DlInfo(ctypes.Structure):
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


def _loaded_file(cdll, fallback):
    """The file the loader took, so that the simulated meter can be found beside it."""
    try:
        if sys.platform == "win32":
            name = ctypes.create_unicode_buffer(32768)
            if ctypes.windll.kernel32.GetModuleFileNameW(ctypes.c_void_p(cdll._handle), name,
                                                         len(name)):
                return name.value
            return fallback
        dladdr = ctypes.CDLL(None).dladdr
        dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
        info = _DlInfo()
        if dladdr(ctypes.cast(cdll.tovrin_close, ctypes.c_void_p), ctypes.byref(info)):
            return os.fsdecode(info.dli_fname)
    except (AttributeError, OSError):
        pass
    return fallback


class Library:
    """The loaded driver: its functions with their prototypes, the lock every
    call of the package holds, and the bus the driver addresses now (the most
    recent open call decides it, process-wide)."""

    def __init__(self, cdll, path):
        self.cdll = cdll
        self.path = path
        self.lock = threading.RLock()
        self.bus = None
        self.missing = []
        for name, prototype in PROTOTYPES.items():
            if not hasattr(cdll, name):
                self.missing.append(name)
                continue
            function = getattr(cdll, name)
            function.argtypes = prototype.argtypes
            function.restype = prototype.restype

    def has(self, name):
        return hasattr(self.cdll, name)

    def function(self, name):
        return getattr(self.cdll, name)

    def select(self, bus):
        """Makes the driver address bus. An open call with an argument its first
        check refuses does that and nothing else: nothing is sent, no slot taken."""
        if self.bus == bus:
            return
        ignored = ctypes.c_int(0)
        if bus == GPIB:
            self.cdll.tovrin_init_gpib(31, 0, 0, None, ctypes.byref(ignored))
        else:
            self.cdll.tovrin_init_serial(0, 9600, 1.0, 0, 0, 0, None, 0, ctypes.byref(ignored))
        self.bus = bus


_library = None
_loading = threading.Lock()


def load(path=None):
    """The library, loaded on the first call. A later call may name the same
    file again, not another: the driver keeps one state per process."""
    global _library
    with _loading:
        if _library is not None:
            if path and os.path.abspath(os.fspath(path)) != os.path.abspath(_library.path):
                raise RuntimeError(f"the tovrin library is already loaded from {_library.path}")
            return _library
        failures = []
        for how, file in candidates(path):
            try:
                cdll = _open(file)
            except OSError as error:
                failures.append(f"{how} ({file}): {error}")
                continue
            if not hasattr(cdll, "tovrin_init_gpib"):
                failures.append(f"{how} ({file}): not the tovrin library")
                continue
            _library = Library(cdll, _loaded_file(cdll, file))
            return _library
        raise OSError("cannot load the tovrin library: " + "; ".join(failures))


def loaded():
    """The library if it is loaded, else None."""
    return _library
