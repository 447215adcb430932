"""Helpers of the package's tests."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE_ROOT = os.path.dirname(HERE)
SOURCE_ROOT = os.path.normpath(os.path.join(PACKAGE_ROOT, "..", ".."))
API_JSON = os.path.join(SOURCE_ROOT, "api", "tovrin_api.json")
HEADER = os.path.join(SOURCE_ROOT, "include", "tovrin.h")
SIM_HEADER = os.path.join(SOURCE_ROOT, "sim", "include", "tovrin_sim.h")
IDENTITY = "TOVRIN,SIMULATED METER,0,1.0"


def run_python(*arguments, env=None, cwd=None):
    """Runs a fresh interpreter with this package importable: the library is
    loaded once per process, so whatever loads it differently runs apart.
    env entries of None are removed from the environment."""
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join(
        [PACKAGE_ROOT] + ([environment["PYTHONPATH"]] if environment.get("PYTHONPATH") else []))
    for name, value in (env or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    return subprocess.run([sys.executable, *arguments], capture_output=True, text=True,
                          env=environment, cwd=cwd, timeout=120)


def tool_path():
    """The command-line tool of the build: beside tovrin-sim."""
    import tovrin.sim
    program = tovrin.sim.find_program(driver_path=tovrin.load_library())
    return os.path.join(os.path.dirname(program), "tovrin")
