"""What the package declares by hand against the headers it mirrors: every
constant of the description placed in an IntEnum, the conductor macros, and
the simulated meter's control calls and faults."""

import ctypes
import json
import re
import subprocess

import pytest

import tovrin
import tovrin.sim
from tovrin import enums
from tovrin.sim import _control
from support import API_JSON, HEADER, SIM_HEADER


def read(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read()


def test_every_constant_is_a_member_of_one_group_with_its_value():
    description = json.loads(read(API_JSON))
    by_choice = {member["constant"] for entry in description["enums"]
                 for member in entry["values"] if "constant" in member}
    for constant in description["constants"]:
        assert getattr(tovrin.constants, constant["name"]) == constant["value"]
    # Each constant is in one enum: a named choice's, or a group of tovrin/enums.py.
    assert sorted(by_choice & enums.GROUPED) == []
    assert sorted({c["name"] for c in description["constants"]} - by_choice - enums.GROUPED) \
        == [], "add these to a group of tovrin/enums.py"
    grouped = [member for group in enums.CONSTANT_GROUPS for member in group]
    for constant in description["constants"]:
        assert constant["value"] in {int(m) for m in grouped}, constant["name"]
    # No group lost a member to another of the same value (an alias).
    for group in enums.CONSTANT_GROUPS:
        assert len({int(m) for m in group}) == len(group.__members__), group


def test_the_conductor_constants_are_the_header_s():
    header = read(HEADER)
    for name, value in (("COPPER", tovrin.Conductor.COPPER),
                        ("ALUMINIUM", tovrin.Conductor.ALUMINIUM)):
        match = re.search(rf"#define TOVRIN_CONDUCTOR_{name} ([0-9.]+)", header)
        assert float(match.group(1)) == value


C_TYPES = {"void": None, "int": ctypes.c_int, "double": ctypes.c_double,
           "unsigned int": ctypes.c_uint, "char*": ctypes.POINTER(ctypes.c_char)}


def c_type(declaration, named=True):
    """The type of a declaration ("unsigned int seed", "char* text", "void")."""
    words = declaration.replace("*", "* ").split()
    if named and words != ["void"]:
        words = words[:-1]  # the parameter's name
    return C_TYPES[" ".join(words).replace(" *", "*")]


def sim_header_prototypes():
    found = {}
    pattern = r"TOVRIN_SIM_API\s+([\w ]+?)\s*\b(tovrin_sim_\w+)\s*\(([^)]*)\)\s*;"
    for restype, name, params in re.findall(pattern, read(SIM_HEADER)):
        params = [p.strip() for p in params.split(",")]
        argtypes = () if params == ["void"] else tuple(c_type(p) for p in params)
        found[name] = (c_type(restype, named=False), argtypes)
    return found


def test_the_sim_control_calls_are_declared_as_in_their_header():
    assert _control.PROTOTYPES == sim_header_prototypes()


def test_the_sim_faults_are_the_header_s():
    header = dict((name, int(value)) for name, value in
                  re.findall(r"TOVRIN_SIM_FAULT_(\w+) = (\d+)", read(SIM_HEADER)))
    assert {f.name: int(f) for f in _control.Fault} == header
    assert re.search(rf"TOVRIN_SIM_ALL_METERS \({_control.ALL_METERS}\)", read(SIM_HEADER))


def test_the_serial_line_s_options_are_the_program_s(driver_path):
    program = tovrin.sim.find_program(driver_path=driver_path)
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30).stdout
    options = set(re.findall(r"(--[a-z][a-z-]*)", usage))
    ours = {"--meter", "--bcc", "--transcript", *tovrin.sim.VALUE_OPTIONS.values(),
            *tovrin.sim.FAULT_OPTIONS.values()}
    assert sorted(ours - options) == []


# (seconds, the code the driver gets): the smallest that is not shorter, with
# the tool's relative slack of 1e-9, so that 0.3 s takes T300ms.
TIMEOUT_CODES = [(1e-5, "T10us"), (1.1e-5, "T30us"), (0.1 + 0.2, "T300ms"), (0.3, "T300ms"),
                 (0.300001, "T1s"), (2, "T3s"), (3.0, "T3s"), (3.01, "T10s"), (10, "T10s"),
                 (1000, "T1000s"), (1000 * (1 + 1e-10), "T1000s")]


@pytest.mark.parametrize("seconds, code", TIMEOUT_CODES)
def test_gpib_time_out_codes_by_their_seconds(seconds, code):
    assert tovrin.GpibTimeout.at_least(seconds).name == code
    assert tovrin.GpibTimeout[code].seconds >= seconds * (1 - 1e-9)


def test_the_time_out_codes_are_the_description_s():
    described = json.loads(read(API_JSON))["gpib_timeouts"]
    assert [(c.name, int(c), c.seconds) for c in tovrin.GpibTimeout] == \
        [(t["name"], t["value"], t["seconds"]) for t in described]
