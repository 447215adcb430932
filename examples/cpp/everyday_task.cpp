// The everyday task in C++: open the meter, configure it, measure a part,
// sort parts with the tolerance comparator, record a winding's cooling
// curve and fit it. A failed call throws, with the library's text and
// detail; the meter is closed on the way out either way.
//
//   everyday_task_cpp                  the meter at GPIB address 5
//   everyday_task_cpp SIMULATED_GPIB   the simulated meter: its GPIB front's file
#include <array>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench.hpp"
#include "tovrin.h"

namespace {

constexpr int kAddress = 5;
constexpr int kT10s = 13;  // NI-488.2 time-out code: 10 s
constexpr int kMaxRecords = 2000;
// The simulated bench's parts, in ohm: the meter sorts them; a real bench has its own.
constexpr std::array<double, 5> kParts{0.995e-3, 1.003e-3, 1.012e-3, 0.987e-3, 1.000e-3};
constexpr double kWindingOhm = 1.2e-3;

// The library's text of a status and the calling thread's detail of the failure.
class MeterError : public std::runtime_error {
public:
    // The text is fetched while the exception is being built, before another failing call on this
    // thread can replace the stored detail.
    MeterError(const std::string& what, int status)
        : std::runtime_error(what + " failed: " + message(status)) {}

private:
    // Static because it runs to build the base class's argument, before the object itself exists.
    static std::string message(int status) {
        char text[tovrin_MAX_CMD] = {};
        char detail[tovrin_MAX_CMD] = {};
        tovrin_error_message(status, text);
        tovrin_error_detail(detail);
        return std::string(text) + "\n  " + detail;
    }
};

void check(int status, const std::string& what) {
    if (status != TOVRIN_OK) throw MeterError(what, status);
}

// One open instrument; closed when it goes out of scope.
class Meter {
public:
    // If the open fails, check throws out of the constructor and the destructor does not run, so
    // no close is attempted; the library has already released the slot.
    Meter(int address, int timeoutCode) {
        check(tovrin_init_gpib(address, timeoutCode, TOVRIN_RESET_ON, identity_, &id_),
              "opening");
    }
    // The status is dropped: a destructor that threw while another exception unwinds would end the
    // program.
    ~Meter() { tovrin_close(id_); }
    // A copy would hold the same id and close the slot a second time.
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    int id() const { return id_; }
    std::string identity() const { return identity_; }

    // Returns ohms. The start must come first: it clears an end-of-conversion event left by an
    // earlier measurement, which the read would otherwise take for the end of this one. A failure
    // in either call throws, so the initial 0.0 is never returned as a reading.
    double measure() const {
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        check(tovrin_meas_start(id_), "starting a measurement");
        check(tovrin_meas_read(id_, &value, unit), "reading the measurement");
        return value;
    }

private:
    int id_ = 0;
    char identity_[tovrin_MAX_CMD] = {};
};

// Scales ohms to milliohms for display only: 1.234567e-3 with 6 decimals gives "1.234567 mOhm".
std::string milliohm(double ohm, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f mOhm", decimals, ohm * 1e3);
    return text;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void sortParts(const Meter& meter, const Bench& bench) {
    // Tolerance -1 % .. +1 % around 1 milli-ohm, no bar display.
    check(tovrin_comp_limit(meter.id(), 1, 0, -1.0, 1.0, 1.0e-3, 1), "loading the limits");
    // Cleared after the limits are loaded and before the first part, so the totals cover just this
    // batch.
    check(tovrin_comp_reset(meter.id()), "clearing the counters");
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        bench.placePart(number, kParts[i]);
        std::cout << "part " << number << ": " << milliohm(meter.measure(), 6) << "\n";
    }
    std::array<int, 4> counters{};
    // The limits are 0.99 and 1.01 mOhm. If the meter reads the simulated parts at their nominal
    // values, 0.987 falls below, 1.012 above and the other three pass: 1, 3, 1, total 5.
    check(tovrin_get_comp_data(meter.id(), counters.data()), "reading the counters");
    std::cout << "sorted: below " << counters[0] << ", pass " << counters[1] << ", above "
              << counters[2] << ", total " << counters[3] << "\n";
    // With state 0 the library sends no limits, so the zeros are only placeholders.
    check(tovrin_comp_limit(meter.id(), 0, 0, 0.0, 0.0, 0.0, 0), "switching sorting off");
}

void coolWinding(const Meter& meter, const Bench& bench) {
    int id = meter.id();
    bench.placePart(static_cast<int>(kParts.size()) + 1, kWindingOhm);
    // Must be taken before the load is removed: this value is both entered in the meter and used
    // as the reference for the temperature rise.
    double cold = meter.measure();
    check(tovrin_cool_state(id, 1), "switching the cooling curve on");
    check(tovrin_cool_meas_init(id, 1, 0.5), "clearing the memory, delay 0.5 s");
    check(tovrin_cool_man_Rk(id, cold), "entering the cold resistance");
    // The 0 selects entering the temperature by hand, here 20.0 C, instead of having the meter
    // measure it.
    check(tovrin_cool_meas_t1(id, 0, 20.0), "entering the cold temperature");
    check(tovrin_cool_removal_load(id), "removing the load");
    check(tovrin_cool_meas_start(id), "starting the recording");
    bench.wait(30.0);
    check(tovrin_cool_meas_stop(id), "stopping the recording");

    std::vector<double> times(kMaxRecords), values(kMaxRecords);
    char unit[tovrin_MAX_CMD] = {};
    int count = 0;
    // A curve of more than kMaxRecords records returns an error status, so check throws rather
    // than letting a shortened curve be fitted.
    check(tovrin_cool_read_meas_max(id, times.data(), values.data(), unit, kMaxRecords, &count),
          "reading the curve");
    // Trims the unused tail, so that back() is the last record and not a zero left from the
    // allocation.
    times.resize(static_cast<std::size_t>(count));
    values.resize(static_cast<std::size_t>(count));
    std::cout << "cooling curve: " << count << " records from " << fixed(times.front(), 1)
              << " s to " << fixed(times.back(), 1) << " s\n";

    double r0 = 0.0, tau = 0.0, rInf = 0.0, residual = 0.0;
    // R0 is extrapolated to t = 0, the moment the load came off, so the delay before the first
    // sample does not lower it.
    check(tovrin_cool_fit(times.data(), values.data(), count, &r0, &tau, &rInf, &residual),
          "fitting");
    std::cout << "fit: R0 " << milliohm(r0, 4) << ", tau " << fixed(tau, 2) << " s, Rinf "
              << milliohm(rInf, 4) << "\n";
    double winding = 0.0, rise = 0.0;
    // Cold and coolant temperatures are both 20 C. If r0 were 1.2 times cold, the winding would be
    // 1.2 * (235 + 20) - 235 = 71 C and the rise 51 K.
    check(tovrin_cool_temperature_rise(r0, cold, 20.0, 20.0, TOVRIN_CONDUCTOR_COPPER, &winding,
                                       &rise),
          "the temperature rise");
    std::cout << "winding: " << fixed(winding, 1) << " C, rise " << fixed(rise, 1) << " K\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string simLibrary = argc > 1 ? argv[1] : "";
        Bench bench(simLibrary);
        if (!simLibrary.empty()) {
            // Has to precede the open below, since the library refuses a change while a GPIB
            // instrument is open.
            check(tovrin_platform_gpib_library(simLibrary.c_str()), "the GPIB library");
        }
        Meter meter(kAddress, kT10s);
        std::cout << "identity: " << meter.identity() << "\n";

        check(tovrin_config_meas_sequence(meter.id(), TOVRIN_FREQ_50HZ, 1, 1, 1), "the sequence");
        check(tovrin_config_meas_mode(meter.id(), TOVRIN_MODE_SINGLE, TOVRIN_RANGE_2m,
                                      TOVRIN_RESOL_HIGH),
              "the mode");
        bench.placePart(0, 1.234567e-3);
        std::cout << "reading: " << milliohm(meter.measure(), 6) << "\n";

        sortParts(meter, bench);
        coolWinding(meter, bench);
        // Must run while the meter is still open; its destructor closes it on return, or before
        // the handler below runs if something throws.
        check(tovrin_local_gpib(meter.id()), "going to local");
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
}
