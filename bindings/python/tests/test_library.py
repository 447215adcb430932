"""Finding the driver library and the simulated meter, and the prototypes
every function is called through."""

import json
import os

import pytest

import tovrin
import tovrin.sim
from tovrin import _library
from tovrin._prototypes import PROTOTYPES
from support import API_JSON, IDENTITY, run_python

PACKAGE = "/opt/site/tovrin"


# (path given, TOVRIN_LIBRARY, platform, files that exist, the places in order)
CANDIDATES = [
    ("/x/libtovrin.so.1", "/env/libtovrin.so.1", "linux", {PACKAGE + "/libtovrin.so.1"},
     [("the path given", "/x/libtovrin.so.1")]),
    (None, "/env/libtovrin.so.1", "linux", {PACKAGE + "/libtovrin.so.1"},
     [("TOVRIN_LIBRARY", "/env/libtovrin.so.1")]),
    (None, "", "linux", {PACKAGE + "/libtovrin.so.1"},
     [("the package folder", PACKAGE + "/libtovrin.so.1"),
      ("the system loader", "libtovrin.so.1")]),
    (None, None, "linux", set(), [("the system loader", "libtovrin.so.1")]),
    (None, None, "win32", {PACKAGE + "/tovrin.dll"},
     [("the package folder", PACKAGE + "/tovrin.dll"), ("the system loader", "tovrin.dll")]),
    # The Windows zip: python/tovrin/ beside bin/tovrin.dll.
    (None, None, "win32", {"/opt/bin/tovrin.dll"},
     [("the zip's bin folder", "/opt/bin/tovrin.dll"), ("the system loader", "tovrin.dll")]),
    (None, None, "linux", {"/opt/bin/libtovrin.so.1"}, [("the system loader", "libtovrin.so.1")]),
]


@pytest.mark.parametrize("path, variable, platform, files, expected", CANDIDATES)
def test_the_library_is_looked_for_in_order(path, variable, platform, files, expected):
    environ = {} if variable is None else {"TOVRIN_LIBRARY": variable}
    found = _library.candidates(path, environ, PACKAGE, platform, exists=files.__contains__)
    assert [(how, place.replace(os.sep, "/")) for how, place in found] == expected


def test_a_library_named_but_unusable_is_an_error_naming_it(driver_path):
    front = tovrin.sim.find_front(driver_path=driver_path)
    cases = [
        ({"TOVRIN_LIBRARY": "/nonexistent/libtovrin.so.1"},
         "TOVRIN_LIBRARY (/nonexistent/libtovrin.so.1): "),
        ({"TOVRIN_LIBRARY": front}, f"TOVRIN_LIBRARY ({front}): not the tovrin library"),
    ]
    for env, message in cases:
        result = run_python("-c", "import tovrin; tovrin.load_library()", env=env)
        assert result.returncode != 0
        assert "tovrin.LibraryLoadError: cannot load the tovrin library: " + message \
            in result.stderr


def test_a_library_found_nowhere_says_where_it_looked_and_what_to_install(tmp_path):
    probe = run_python("-c", f"import ctypes; ctypes.CDLL('{_library.library_name()}')",
                       env={"TOVRIN_LIBRARY": None})
    if probe.returncode == 0:
        pytest.skip("a tovrin library is installed where the system loader finds it")
    # The first thing a user tries after the pip install: the simulated meter.
    result = run_python("-c", "import tovrin.sim; tovrin.sim.gpib()", cwd=str(tmp_path),
                        env={"TOVRIN_LIBRARY": None})
    assert result.returncode != 0
    message = result.stderr.strip().splitlines()[-1]
    assert message.startswith("tovrin.LibraryLoadError: cannot load the tovrin library: the "
                              "system loader (libtovrin.so.1): ")
    for words in (f"no libtovrin.so.1 in the package folder ({os.path.dirname(tovrin.__file__)})",
                  "on Debian 'apt install libtovrin1'", "'tovrin-tools' adds the simulated meter",
                  "set TOVRIN_LIBRARY=build/lib/libtovrin.so.1", "tovrin.load_library(path)"):
        assert words in message


def test_the_package_folder_is_searched_before_the_system_loader(driver_path, tmp_path):
    # A copy of the package with the library beside its modules, and no
    # TOVRIN_LIBRARY: the loader takes that file.
    import shutil
    package = tmp_path / "tovrin"
    shutil.copytree(os.path.dirname(tovrin.__file__), package)
    shutil.copy(driver_path, package / _library.library_name())
    code = "import tovrin; print(tovrin.load_library())"
    result = run_python("-c", code, env={"TOVRIN_LIBRARY": None, "PYTHONPATH": str(tmp_path)},
                        cwd=str(tmp_path))
    assert result.returncode == 0, result.stderr
    assert os.path.samefile(result.stdout.strip(), package / _library.library_name())


def test_a_second_load_may_not_name_another_file(driver_path, tmp_path):
    assert tovrin.load_library(driver_path) == driver_path
    with pytest.raises(RuntimeError, match="already loaded"):
        tovrin.load_library(tmp_path / "libtovrin.so.1")


def test_every_function_of_the_description_is_declared_and_reachable(driver_path):
    with open(API_JSON, encoding="utf-8") as handle:
        described = [f["name"] for g in json.load(handle)["groups"] for f in g["functions"]]
    assert list(PROTOTYPES) == described
    assert _library.load().missing == []
    for name, prototype in PROTOTYPES.items():
        function = getattr(tovrin.raw, name)
        assert tuple(function.argtypes) == prototype.argtypes, name
        assert function.restype is prototype.restype, name


def test_raw_calls_take_c_arguments_and_return_the_status(gpib):
    import ctypes
    identity, slot = tovrin.raw.buffer(), ctypes.c_int()
    assert tovrin.raw.tovrin_init_gpib(5, 12, 0, identity, ctypes.byref(slot)) == 0
    assert identity.value.decode() == IDENTITY
    assert tovrin.raw.tovrin_close(slot.value) == 0
    with pytest.raises(AttributeError):
        tovrin.raw.tovrin_no_such_function
    with pytest.raises(ctypes.ArgumentError):
        tovrin.raw.tovrin_close("1")


def test_the_simulated_meter_is_found_beside_the_driver(driver_path, tmp_path):
    folder = os.path.dirname(driver_path)
    front = os.path.join(folder, tovrin.sim._gpib.front_name())
    assert tovrin.sim.find_front(driver_path=driver_path, environ={}) == front
    assert tovrin.sim.find_front(front, driver_path="/elsewhere/libtovrin.so.1") == front
    assert tovrin.sim.find_front(driver_path="/x/libtovrin.so.1",
                                 environ={"TOVRIN_SIM_GPIB_LIBRARY": front}) == front
    with pytest.raises(FileNotFoundError, match="TOVRIN_SIM_GPIB_LIBRARY"):
        tovrin.sim.find_front(driver_path=str(tmp_path / "libtovrin.so.1"), environ={})
    # tovrin-sim in the bin folder beside lib/ (the build tree and an installed prefix).
    program = tovrin.sim.find_program(driver_path=driver_path, environ={}, which=lambda _: None)
    assert program == os.path.normpath(os.path.join(folder, os.pardir, "bin", "tovrin-sim"))
    with pytest.raises(FileNotFoundError, match="TOVRIN_SIM_PROGRAM"):
        tovrin.sim.find_program(driver_path=str(tmp_path / "lib" / "libtovrin.so.1"),
                                environ={}, which=lambda _: None)
