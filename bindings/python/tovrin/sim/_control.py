"""The control calls of the simulated meter's GPIB front (tovrin_sim.h), as
ctypes declares them, and its faults. The sim's header is not part of the
API description; the package's tests compare this table with it."""

import enum
from ctypes import POINTER, c_char, c_double, c_int, c_uint

ALL_METERS = -1  # TOVRIN_SIM_ALL_METERS

# name: (restype, argtypes)
PROTOTYPES = {
    "tovrin_sim_reset": (None, ()),
    "tovrin_sim_set_resistance": (c_int, (c_int, c_double)),
    "tovrin_sim_set_temperature": (c_int, (c_int, c_double)),
    "tovrin_sim_set_noise": (c_int, (c_int, c_double, c_uint)),
    "tovrin_sim_set_time_scale": (c_int, (c_double,)),
    "tovrin_sim_advance_clock": (c_int, (c_double,)),
    "tovrin_sim_time": (c_double, ()),
    "tovrin_sim_inject_fault": (c_int, (c_int, c_int, c_int)),
    "tovrin_sim_inject_fault_after": (c_int, (c_int, c_int, c_int, c_int)),
    "tovrin_sim_set_present": (c_int, (c_int, c_int)),
    "tovrin_sim_message_count": (c_int, (c_int,)),
    "tovrin_sim_message": (c_int, (c_int, c_int, POINTER(c_char), c_int)),
    "tovrin_sim_device_clear_count": (c_int, (c_int,)),
    "tovrin_sim_is_remote": (c_int, (c_int,)),
    "tovrin_sim_open_descriptor_count": (c_int, ()),
    "tovrin_sim_set_cooling_law": (c_int, (c_int, c_double, c_double, c_double)),
    "tovrin_sim_cooling_record_count": (c_int, (c_int,)),
}


class Fault(enum.IntEnum):
    """TOVRIN_SIM_FAULT_...: what tovrin_sim_inject_fault makes fail."""
    SILENT = 1
    WRITE_FAIL = 2
    READ_FAIL = 3
    DEVICE_ERROR = 4
    EMPTY_READ = 5
    OPEN_FAIL = 6
    PAD_FAIL = 7
    CLEAR_FAIL = 8
    EOS_FAIL = 9
    LOCAL_FAIL = 10
    WAIT_FAIL = 11
    POLL_FAIL = 12
    ENDLESS_RECORDS = 13
