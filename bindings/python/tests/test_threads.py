"""Two threads, a GPIB meter in one and a serial meter in the other, in real
time, while a third part of the program opens instruments through the
library itself (as C code or another binding in the process would): each
Meter's calls reach its own meter, whichever bus the latest open chose."""

import ctypes
import threading

import tovrin

ADDRESS = 5
GPIB_OHM, SERIAL_OHM = 0.0123, 0.25
READINGS = 8
MEASUREMENT = [":STAT:OPER:EVEN?\n", ":INIT\n"]


def measure_in_thread(meter, readings, failures):
    def run():
        try:
            readings.extend(meter.measure().value for _ in range(READINGS))
        except Exception as error:  # noqa: BLE001 (reported by the test)
            failures.append(error)
    return threading.Thread(target=run)


def switch_buses_until(done):
    """Opens the library refuses at their first check: nothing is sent and no
    slot taken, but each makes its bus the one of every thread that has not
    chosen one, by the library's rule of the most recent open."""
    cdll = tovrin.raw.library()
    ignored = ctypes.c_int(0)
    while not done.is_set():
        cdll.tovrin_init_serial(0, 9600, 1.0, 0, 0, 0, None, 0, ctypes.byref(ignored))
        cdll.tovrin_init_gpib(31, 0, 0, None, ctypes.byref(ignored))


def test_a_gpib_and_a_serial_meter_in_two_threads_never_cross(gpib, serial_line):
    gpib.set_resistance(ADDRESS, GPIB_OHM)
    line = serial_line(resistance=SERIAL_OHM)
    on_gpib, on_serial = gpib.open(ADDRESS), line.open()
    before = len(gpib.messages(ADDRESS))
    gpib_readings, serial_readings, failures = [], [], []
    done = threading.Event()
    switcher = threading.Thread(target=switch_buses_until, args=(done,))
    workers = [measure_in_thread(on_gpib, gpib_readings, failures),
               measure_in_thread(on_serial, serial_readings, failures)]
    switcher.start()
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join(60)
    done.set()
    switcher.join(10)
    on_gpib.close()
    on_serial.close()
    line.close()
    assert failures == []
    assert gpib_readings == [GPIB_OHM] * READINGS
    assert serial_readings == [SERIAL_OHM] * READINGS
    # Each meter received its own measurements and nothing else.
    for received in (gpib.messages(ADDRESS)[before:], line.messages()[1:]):
        starts = [i for i, m in enumerate(received) if received[i:i + 2] == MEASUREMENT]
        assert len(starts) == READINGS
        assert received.count(":FETCH?\n") == READINGS
        assert set(received) <= {":STAT:OPER:EVEN?\n", ":INIT\n", ":FETCH?\n", "*ESR?\n"}
