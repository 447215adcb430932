"""The everyday task in Python: open the meter, configure it, measure a part,
sort parts with the tolerance comparator, record a winding's cooling curve
and fit it.

    python3 everyday_task.py          the meter at GPIB address 5
    python3 everyday_task.py --sim    the simulated meter

The package and the library: see bindings/python/README.md (on Debian the
packages python3-tovrin and, for --sim, tovrin-tools).
"""

import contextlib
import sys
import time

import tovrin
import tovrin.sim

# The simulated bench's parts, in ohm: the meter sorts them; a real bench has its own.
PARTS = [0.995e-3, 1.003e-3, 1.012e-3, 0.987e-3, 1.000e-3]
WINDING_OHM = 1.2e-3


class Bench:
    """Puts a part on the terminals and lets time pass: the simulated meter
    at once, a person at a real one."""

    def __init__(self, sim=None):
        self.sim = sim

    def place_part(self, number, ohm):
        if self.sim:
            self.sim.set_resistance(tovrin.sim.ALL_METERS, ohm)
        else:
            input(f"put part {number} on the terminals and press Enter\n")

    def wait(self, seconds):
        if self.sim:
            self.sim.advance_clock(seconds)
        else:
            time.sleep(seconds)


def mohm(ohm):
    return f"{ohm * 1e3:.6f} mOhm"


def sort_parts(meter, bench):
    meter.set_tolerance(lower=-1, upper=1, nominal=1e-3, percent=True)  # +-1 % of 1 milli-ohm
    meter.reset_tolerance_counts()
    for number, ohm in enumerate(PARTS, start=1):
        bench.place_part(number, ohm)
        print(f"part {number}: {mohm(meter.measure().value)}")
    counts = meter.tolerance_counts()
    print(f"sorted: below {counts.below}, pass {counts.inside}, above {counts.above}, "
          f"total {counts.total}")
    meter.sorting_off()


def cool_winding(meter, bench):
    bench.place_part(len(PARTS) + 1, WINDING_OHM)
    cold = meter.measure().value
    meter.set_cooling_curve(True)
    meter.init_cooling(clear_memory=True, delay=0.5)
    meter.set_cold_resistance(cold)
    meter.set_temperature1(20.0)
    meter.remove_load()
    meter.start_cooling()
    bench.wait(30.0)
    meter.stop_cooling()
    curve = meter.cooling_curve()
    print(f"cooling curve: {len(curve)} records from {curve[0].time:.1f} s to "
          f"{curve[-1].time:.1f} s")
    fit = curve.fit()
    print(f"fit: R0 {fit.r0 * 1e3:.4f} mOhm, tau {fit.tau:.2f} s, Rinf {fit.r_inf * 1e3:.4f} mOhm")
    winding = tovrin.temperature_rise(fit.r0, cold_resistance=cold, cold_temperature=20.0,
                                      coolant_temperature=20.0)
    print(f"winding: {winding.winding_temperature:.1f} C, rise {winding.rise:.1f} K")


def main(arguments):
    with contextlib.ExitStack() as stack:
        sim = stack.enter_context(tovrin.sim.gpib()) if "--sim" in arguments else None
        bench = Bench(sim)
        meter = stack.enter_context(tovrin.open_gpib(5, timeout=10.0, reset=True))
        print(f"identity: {meter.identity}")
        meter.configure_sequence(frequency=50)
        meter.configure_mode(range="2m", resolution="high")
        bench.place_part(0, 1.234567e-3)
        print(f"reading: {mohm(meter.measure().value)}")
        sort_parts(meter, bench)
        cool_winding(meter, bench)
        meter.local()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
