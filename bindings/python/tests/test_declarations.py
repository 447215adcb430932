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


def test_every_constant_has_its_place_in_an_enum_with_its_value():
    constants = json.loads(read(API_JSON))["constants"]
    unplaced = [c["name"] for c in constants if enums.place(c["name"]) is None]
    assert unplaced == [], "add a rule to tovrin/enums.py for these"
    for constant in constants:
        enum_name, member = enums.place(constant["name"])
        assert getattr(enums, enum_name)[member] == constant["value"], constant["name"]
        assert getattr(tovrin.constants, constant["name"]) == constant["value"]
    # No enum lost a member to another of the same value (an alias).
    for enum_name in enums.ENUM_NAMES:
        members = getattr(enums, enum_name).__members__
        assert len({int(v) for v in members.values()}) == len(members), enum_name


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


@pytest.mark.parametrize("seconds, code", [(1e-5, "T10us"), (2.0, "T3s"), (3.0, "T3s"),
                                           (3.01, "T10s"), (1000.0, "T1000s")])
def test_gpib_time_out_codes_by_their_seconds(seconds, code):
    assert tovrin.GpibTimeout.at_least(seconds).name == code
