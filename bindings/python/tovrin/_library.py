"""Finding and loading the tovrin library, and choosing the bus of a call.

The library is looked for, in this order: the path given to load(), the
environment variable TOVRIN_LIBRARY, the package's own folder, on Windows
the bin folder of the zip the package came in (python/tovrin/ beside
bin/tovrin.dll), then the system loader (libtovrin.so.1; tovrin.dll). A path
given or named in the environment is taken as it is: when it does not load,
that is an error, not a reason to try another library. A failure names
every place looked at and what to install.
"""

from __future__ import annotations

import ctypes
import os
import sys
import threading
from typing import Any, Callable, Dict, List, Mapping, Optional, Tuple, Union

from ._prototypes import PROTOTYPES

ENVIRONMENT_VARIABLE = "TOVRIN_LIBRARY"
PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))

GPIB, SERIAL = "gpib", "serial"
# tovrin_thread_interface's interfaceKind of each bus (tovrin_GPIB, tovrin_SERIAL).
INTERFACE_KIND = {GPIB: 0, SERIAL: 1}
SELECT_BUS = "tovrin_thread_interface"

PathLike = Union[str, "os.PathLike[str]"]


class LibraryLoadError(OSError):
    """The tovrin library could not be loaded: the message names every place
    looked at, why each failed, and what to install or set."""


LibraryLoadError.__module__ = "tovrin"  # as a traceback names it: tovrin.LibraryLoadError


def library_name(platform: str = sys.platform) -> str:
    """The file name of the library on a platform."""
    return "tovrin.dll" if platform == "win32" else "libtovrin.so.1"


def _zip_bin(package_dir: str) -> str:
    # python/tovrin/ of a Windows zip: the DLL is in bin/ beside python/.
    return os.path.normpath(os.path.join(package_dir, os.pardir, os.pardir, "bin"))


def candidates(path: Optional[PathLike] = None, environ: Optional[Mapping[str, str]] = None,
               package_dir: str = PACKAGE_DIR, platform: str = sys.platform,
               exists: Callable[[str], bool] = os.path.exists) -> List[Tuple[str, str]]:
    """The places to load the library from, in order, as (how, path or name)."""
    environ = os.environ if environ is None else environ
    if path:
        return [("the path given", os.fspath(path))]
    if environ.get(ENVIRONMENT_VARIABLE):
        return [(ENVIRONMENT_VARIABLE, environ[ENVIRONMENT_VARIABLE])]
    found = []
    name = library_name(platform)
    folders = [("the package folder", package_dir)]
    if platform == "win32":
        folders.append(("the zip's bin folder", _zip_bin(package_dir)))
    for how, folder in folders:
        if exists(os.path.join(folder, name)):
            found.append((how, os.path.join(folder, name)))
    found.append(("the system loader", name))
    return found


def not_found_help(platform: str = sys.platform, package_dir: str = PACKAGE_DIR) -> str:
    """What to do when the library is nowhere: the places that had no file,
    the package to install, the variable to set."""
    name = library_name(platform)
    if platform == "win32":
        return (f"no {name} in the package folder ({package_dir}) or the zip's bin folder "
                f"({_zip_bin(package_dir)}). Use the package from the tovrin zip that matches "
                f"this Python's bitness (win64 or win32), which finds bin\\{name} itself, put "
                f"{name} into the package folder, or name it: set {ENVIRONMENT_VARIABLE} to "
                f"its full path, or call tovrin.load_library(path)")
    return (f"no {name} in the package folder ({package_dir}). Install the driver: on Debian "
            f"'apt install libtovrin1' (the python3-tovrin package depends on it; "
            f"'tovrin-tools' adds the simulated meter); from a build tree set "
            f"{ENVIRONMENT_VARIABLE}=build/lib/{name}; or call tovrin.load_library(path)")


def _open(file: str) -> ctypes.CDLL:
    # tovrin.dll is __stdcall on x86 (WinDLL); on x64 both are the one convention.
    if sys.platform == "win32":
        windll: ctypes.CDLL = getattr(ctypes, "WinDLL")(file)
        return windll
    return ctypes.CDLL(file)


class _DlInfo(ctypes.Structure):
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


def _loaded_file(cdll: ctypes.CDLL, fallback: str) -> str:
    """The file the loader took, so that the simulated meter can be found beside it."""
    try:
        if sys.platform == "win32":
            name = ctypes.create_unicode_buffer(32768)
            kernel32 = getattr(ctypes, "windll").kernel32
            if kernel32.GetModuleFileNameW(ctypes.c_void_p(cdll._handle), name, len(name)):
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
    """The loaded driver: its functions with their prototypes, and the bus
    each call of a thread goes to."""

    def __init__(self, cdll: ctypes.CDLL, path: str) -> None:
        self.cdll = cdll
        self.path = path
        self.missing: List[str] = []
        self._functions: Dict[str, Any] = {}
        for name, prototype in PROTOTYPES.items():
            if not hasattr(cdll, name):
                self.missing.append(name)
                continue
            function = getattr(cdll, name)
            function.argtypes = prototype.argtypes
            function.restype = prototype.restype
            self._functions[name] = function

    def has(self, name: str) -> bool:
        """Whether the loaded library exports the function name."""
        return name in self._functions

    def function(self, name: str) -> Any:
        """The function name with its prototype."""
        return self._functions[name]

    def require(self, name: str) -> Any:
        """As function(), but NotImplementedError naming the library when the
        library is older than the package and lacks name."""
        if name not in self._functions:
            raise NotImplementedError(f"the tovrin library at {self.path} has no {name}; "
                                      f"it is older than this package")
        return self._functions[name]

    def call_on(self, bus: str, name: str, *args: Any) -> int:
        """Calls name(*args) on bus: the calling thread's calls go to bus from
        now on, whatever the opens of other threads choose (the driver keeps
        the choice per thread)."""
        self.require(SELECT_BUS)(INTERFACE_KIND[bus])
        status: int = self._functions[name](*args)
        return status


_library: Optional[Library] = None
_loading = threading.Lock()


def load(path: Optional[PathLike] = None) -> Library:
    """The library, loaded on the first call. A later call may name the same
    file again, not another: the driver keeps one state per process."""
    global _library
    with _loading:
        if _library is not None:
            if path and os.path.abspath(os.fspath(path)) != os.path.abspath(_library.path):
                raise RuntimeError(f"the tovrin library is already loaded from {_library.path}")
            return _library
        failures = []
        places = candidates(path)
        for how, file in places:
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
        message = "cannot load the tovrin library: " + "; ".join(failures)
        if places[-1][0] == "the system loader":
            message += "; " + not_found_help()
        raise LibraryLoadError(message)


def loaded() -> Optional[Library]:
    """The library if it is loaded, else None."""
    return _library
