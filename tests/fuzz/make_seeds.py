#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

Each seed is a short, valid session that reaches deep: an open with its
*IDN? answer, a measurement up to its end of conversion, a device error, a
cooling curve. The byte formats are those of the harnesses (see the
comments at the top of gpib/fuzz_gpib_library.h, serial/fuzz_port_backend.h,
support/session_operations.h and args/argument_values.h). Run it again after
changing a format; TOVRIN_FUZZ_TRACE=1 build-fuzz/bin/<target> <seed> shows
what a seed does.
"""
import json
import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
API = json.loads((HERE.parent.parent / "api" / "tovrin_api.json").read_text())

IDENTITY = b"TOVRIN,SIMULATED METER,0,1.0"
STX, ETX, EOT, ACK, NAK = 2, 3, 4, 6, 21

SESSION_OPERATIONS = ["use_instrument", "send_scpi", "receive_scpi", "meas_start", "meas_read",
                      "meas_stop", "get_temp", "get_counters", "comp_limit", "cool_read_one",
                      "cool_read_meas", "cool_read_meas_max", "system_error", "close"]
QUERIES = ["*IDN?", ":FETCH?", "SYST:ERR?", "*ESR?", ":STAT:OPER:EVEN?", "CCUR:DATA?",
           ":SENS:CORR:TCOM:MAN?", "*OPC?"]


def operations(own, steps):
    """The back of a bus harness's input: one byte per (name, variant),
    the first call last."""
    table = own + SESSION_OPERATIONS
    return bytes((table.index(name) | variant << 5) for name, variant in reversed(steps))


# ---- fuzz_gpib_answers: the bus stream of the fuzzing NI-488.2 library ----

OK, END, RQS, FAIL = 0x00, 0x20, 0x10, 0x80


def gpib_answer(text):
    """One ibrd that delivers a whole answer closed by CR LF."""
    data = text + b"\r\n"
    return bytes([END, len(data)]) + data


def gpib_query(text):
    return bytes([OK]) + gpib_answer(text)  # ibwrt, then ibrd


def gpib_open(reset=False):
    stream = bytes([0x00, OK, OK])  # ibdev: descriptor 1; ibpad; ibtmo
    if reset:
        stream += bytes([OK, OK, OK])  # ibclr, *RST, *CLS
    stream += gpib_query(IDENTITY)
    return stream + bytes([OK, OK, OK, OK])  # ibeos, STAT:OPER:ENAB, *ESE, *SRE


def gpib_wait(status_byte):
    return bytes([RQS, OK, status_byte])  # ibwait with RQS, ibrsp


def gpib_curve(records):
    """CCUR:DATA? as a command, then the line read one byte per ibrd."""
    line = b",".join(records) + b"\n"
    return bytes([OK, OK, len(line)]) + line + bytes([OK]) * (len(line) - 1)


CURVE = [b"0.1S 1.000E-01OHM", b"0.2S 1.100E-01OHM", b"0.3S 1.200E-01OHM"]
GPIB_OWN = ["init_gpib", "local_gpib"]


def gpib_seeds():
    open_steps = [("init_gpib", 0)]
    yield "open_idn", gpib_open(), open_steps + [("receive_scpi", 0)], gpib_query(IDENTITY)
    yield ("open_reset", gpib_open(reset=True), [("init_gpib", 1), ("local_gpib", 0),
                                                 ("close", 0)], bytes([OK]))
    # The start reads the operation events first, clearing an old end.
    measurement = (gpib_query(b"0") + bytes([OK]) + gpib_wait(0xC0) + gpib_query(b"16") +
                   gpib_wait(0xC0) +
                   gpib_query(b"512") + gpib_query(b"1.234567E-03OHM"))
    yield ("measurement_eoc", gpib_open(),
           open_steps + [("meas_start", 0), ("meas_read", 0)], measurement)
    device_error = (gpib_wait(0x60) + gpib_query(b"8") + bytes([OK]) +
                    gpib_query(b'20,"Overrange"') + gpib_query(b'0,"No error"'))
    yield "device_error", gpib_open(), open_steps + [("meas_read", 0)], device_error
    # Running, then only time-outs without a request (10 s each) until the
    # wait's bound stops the meter.
    TIMO = 0x40
    bound = gpib_wait(0xC0) + gpib_query(b"16") + bytes([TIMO, OK, 0x00]) * 36 + bytes([OK])
    yield "measurement_bound", gpib_open(), open_steps + [("meas_read", 0)], bound
    yield ("cooling_curve", gpib_open(), open_steps + [("cool_read_meas", 0)], gpib_curve(CURVE))
    yield ("cooling_curve_bounded", gpib_open(), open_steps + [("cool_read_meas_max", 1)],
           gpib_curve(CURVE))
    readouts = (gpib_query(b"23.5CEL") + gpib_query(b"1,2,3,4") + gpib_query(b"1.0E-01OHM") +
                gpib_query(b'-221,"Settings conflict"') + gpib_query(b'0,"No error"'))
    yield ("readouts", gpib_open(), open_steps + [("get_temp", 0), ("get_counters", 0),
                                                  ("cool_read_one", 0), ("system_error", 0)],
           readouts)


# ---- fuzz_serial_blocks: the port stream of the fuzzing backend ----

def block(text, block_check=True, corrupt=False):
    body = text + b"\r\n" + bytes([ETX])
    data = bytes([STX]) + body
    if block_check:
        check = 0
        for byte in body:
            check ^= byte
        data += bytes([(check | 0x80) ^ (1 if corrupt else 0)])
    return data


def chunks(data, size=255):
    """Reads delivering data in chunks of at most size bytes."""
    stream = b""
    for start in range(0, len(data), size):
        part = data[start:start + size]
        stream += bytes([len(part)]) + part
    return stream


def serial_command():
    return bytes([OK, OK]) + chunks(bytes([ACK]))  # flush, frame, its ACK


def serial_query(text, block_check=True, chunk=255):
    # The command frame, then flush, poll, the block and its EOT, our ACK.
    return (serial_command() + bytes([OK, OK]) +
            chunks(block(text, block_check) + bytes([EOT]), chunk) + bytes([OK]))


def serial_open(block_check=True, reset=False, chunk=255):
    stream = bytes([OK, OK, OK])  # open, its time-out, SetComTime
    if reset:
        stream += serial_command()
    return stream + serial_query(IDENTITY, block_check, chunk)


def serial_curve(records, block_check=True):
    blocks = b"".join(block(record, block_check) for record in records) + bytes([EOT])
    return serial_command() + bytes([OK, OK]) + chunks(blocks) + bytes([OK]) * len(records)


SERIAL_OWN = ["init_serial"]


def serial_seeds():
    yield "open_idn", serial_open(), [("init_serial", 1), ("receive_scpi", 0)], \
        serial_query(IDENTITY)
    yield ("open_no_check_reset", serial_open(block_check=False, reset=True),
           [("init_serial", 2), ("send_scpi", 0), ("close", 0)], serial_command())
    yield ("open_chunked", serial_open(chunk=3), [("init_serial", 1)], b"")
    measurement = (serial_query(b"0") + serial_query(b"16") + serial_query(b"0") +
                   serial_query(b"512") + serial_query(b"1.234567E-03OHM"))
    yield ("measurement_eoc", serial_open(),
           [("init_serial", 1), ("meas_start", 0), ("meas_read", 0)],
           serial_query(b"0") + serial_command() + measurement)
    yield ("cooling_curve", serial_open(), [("init_serial", 1), ("cool_read_meas", 0)],
           serial_curve(CURVE))
    yield ("cooling_curve_no_check", serial_open(block_check=False),
           [("init_serial", 0), ("cool_read_meas_max", 2)], serial_curve(CURVE, False))
    # A block with a wrong check, its NAK, the block again.
    repeat = (serial_command() + bytes([OK, OK]) + chunks(block(b"1,2,3,4", corrupt=True)) +
              bytes([OK]) + chunks(block(b"1,2,3,4") + bytes([EOT])) + bytes([OK]))
    yield "nak_repeat", serial_open(), [("init_serial", 1), ("get_counters", 0)], repeat


# ---- fuzz_exported_args: calls with their arguments, meter choices ----

FUNCTIONS = [function for group in API["groups"] for function in group["functions"]]


def int_value(value):
    if -8 <= value <= 39:
        return bytes([value + 8])
    return bytes([0xF0]) + struct.pack("<i", value)


def real_value(value):
    quarters = value * 4
    if quarters == int(quarters) and -32 <= quarters <= 95:
        return bytes([int(quarters) + 32])
    return bytes([0xF0]) + struct.pack("<d", value)


def text_value(text):
    assert len(text) < 0xE0
    return bytes([len(text)]) + text


def call(name, *values):
    """The function's index, its numbers and texts in order, then its input
    arrays; values are given in the order of the parameters."""
    index = next(i for i, function in enumerate(FUNCTIONS) if function["name"] == name)
    scalars, arrays = bytes([index]), b""
    inputs = iter(values)
    for param in FUNCTIONS[index]["params"]:
        kind = param["type"]
        if kind == "int":
            scalars += int_value(next(inputs))
        elif kind == "double":
            scalars += real_value(next(inputs))
        elif kind == "text":
            scalars += text_value(next(inputs))
        elif kind == "double_array_in":
            arrays += b"".join(real_value(v) for v in next(inputs))
    assert next(inputs, None) is None, name
    return scalars + arrays


def session_calls(instrument):
    return [
        call("tovrin_config_meas_sequence", instrument, 1, 3, 4, 1),
        call("tovrin_config_meas_mode", instrument, 0, 2, 1),
        call("tovrin_config_meas_current", instrument, 1, 2, 0),
        call("tovrin_meas_start", instrument),
        call("tovrin_meas_read", instrument),
        call("tovrin_corr_state", instrument, 1, 0, 23.5),
        call("tovrin_get_temp", instrument),
        call("tovrin_comp_limit", instrument, 1, 0, 0.9, 1.1, 1.0, 0),
        call("tovrin_get_comp_data", instrument),
        call("tovrin_class_comp_limit", instrument, 1, 1, [1, 2, 3, 4, 5, 6, 7, 8], 4.5, 1),
        call("tovrin_get_class_comp_data", instrument),
        call("tovrin_cool_meas_init", instrument, 1, 2.5),
        call("tovrin_cool_read_RK", instrument),
        call("tovrin_cool_read_t1", instrument),
        call("tovrin_cool_read_meas", instrument),
        call("tovrin_cool_read_meas_max", instrument, 2),
        call("tovrin_disp_mode", instrument, 1, 3, 1.0, 2.0, 0.5, 8.9, 10.0, 1.0),
        call("tovrin_system_error", instrument),
        call("tovrin_receive_scpi", instrument, b"*IDN?"),
        call("tovrin_send_scpi", instrument, b"*RST"),
        call("tovrin_close", instrument),
    ]


# Plausible first answers for the meter, read from the back.
METER_CHOICES = bytes(64)


def args_seeds():
    gpib = [call("tovrin_init_gpib", 5, 13, 0)] + session_calls(1) + [call("tovrin_local_gpib", 1)]
    yield "gpib_session", b"".join(gpib) + METER_CHOICES
    serial = [call("tovrin_init_serial", 1, 9600, 1.0, 1, 0, 0, 0)] + session_calls(1)
    yield "serial_session", b"".join(serial) + METER_CHOICES
    platform = [
        call("tovrin_platform_serial_device", 2, b"/dev/ttyUSB0"),
        call("tovrin_init_serial", 2, 19200, 0.0, 0, 15, 15, 1),
        call("tovrin_platform_gpib_library", b"/opt/gpib/libgpib.so.0"),
        call("tovrin_init_gpib", 30, 0, 1),
        call("tovrin_platform_gpib_library", b""),
        call("tovrin_send_scpi", 1, b"A" * 151),
    ]
    yield "platform_both_buses", b"".join(platform) + METER_CHOICES
    # A winding cooling from 1.5 towards 1.0 ohm with a time constant of 2 s.
    times = [0.5 * n + 0.25 for n in range(12)]
    values = [1.0 + 0.5 * math.exp(-t / 2.0) for t in times]
    analysis = [
        call("tovrin_cool_fit", times, values, len(times)),
        call("tovrin_cool_temperature_rise", 1.5, 1.0, 20.0, 25.0, 235.0),
        call("tovrin_cool_fit", times, [1.0] * len(times), len(times)),
    ]
    yield "cooling_analysis", b"".join(analysis)


def write(target, name, data):
    directory = HERE / "corpus" / target
    directory.mkdir(parents=True, exist_ok=True)
    (directory / name).write_bytes(data)


def main():
    for name, front, steps, rest in gpib_seeds():
        write("fuzz_gpib_answers", name, front + rest + operations(GPIB_OWN, steps))
    for name, front, steps, rest in serial_seeds():
        write("fuzz_serial_blocks", name, front + rest + operations(SERIAL_OWN, steps))
    for name, data in args_seeds():
        write("fuzz_exported_args", name, data)


if __name__ == "__main__":
    main()
