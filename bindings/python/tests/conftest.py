"""Fixtures: the driver library and the simulated meter on both buses.

The suite runs against a built tree: TOVRIN_LIBRARY names the driver,
TOVRIN_SIM_GPIB_LIBRARY and TOVRIN_SIM_PROGRAM the simulated meter's two
fronts (each found beside the driver when unset).
"""

import pytest

import tovrin
import tovrin.sim


@pytest.fixture(scope="session")
def driver_path():
    return tovrin.load_library()


@pytest.fixture
def gpib(driver_path):
    """The driver on the simulated GPIB front, every meter reset."""
    with tovrin.sim.gpib() as sim:
        yield sim


@pytest.fixture
def serial_line(driver_path):
    """Starts tovrin-sim lines with the options given; each is stopped at the end."""
    lines = []

    def start(**options):
        line = tovrin.sim.serial(**options)
        lines.append(line)
        return line

    yield start
    for line in lines:
        line.close()
