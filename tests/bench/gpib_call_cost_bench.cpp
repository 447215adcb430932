// The driver's own cost of a GPIB exchange in instructions, against the bare
// bus calls the exchange needs, on a bus that does nothing (null_gpib_bus.h).
// Run under callgrind by gpib_call_cost.sh, which collects the instructions
// of one function per run and divides by the calls:
//   bare_query      ibwrt, ibrd and ibcntl on the bus itself: the floor
//   driver_query    tovrin_receive_scpi of the same query
//   bare_command    ibwrt alone
//   driver_command  tovrin_send_scpi
//   bare_readout    one ibrd and ibcntl per byte of a cooling-curve answer
//   driver_readout  tovrin_cool_read_meas_max of the same answer
// A benchmark, run by hand, never a test: the figures belong to a compiler
// and a machine. Each function runs kCalls times (readouts kReadouts times).
#include <cstdio>
#include <cstring>

#include "bench/null_gpib_bus.h"
#include "gpib/gpib_bus.h"
#include "instrument/process_reset.h"
#include "tovrin.h"

namespace {

using namespace tovrin;

constexpr long kCalls = 20000;
constexpr long kReadouts = 200;
// 20 records of 18 bytes, the last one ended by a line feed.
constexpr char kRecords[] =
    "0.2S 1.500000E-03OHM,0.4S 1.480000E-03OHM,0.6S 1.460000E-03OHM,0.8S 1.440000E-03OHM,"
    "1.0S 1.420000E-03OHM,1.2S 1.400000E-03OHM,1.4S 1.380000E-03OHM,1.6S 1.360000E-03OHM,"
    "1.8S 1.340000E-03OHM,2.0S 1.320000E-03OHM,2.2S 1.300000E-03OHM,2.4S 1.280000E-03OHM,"
    "2.6S 1.260000E-03OHM,2.8S 1.240000E-03OHM,3.0S 1.220000E-03OHM,3.2S 1.200000E-03OHM,"
    "3.4S 1.180000E-03OHM,3.6S 1.160000E-03OHM,3.8S 1.140000E-03OHM,4.0S 1.120000E-03OHM\n";

bench::NullBus bus;
// Through a pointer the compiler cannot see through, as the driver's is.
gpib::GpibBus* volatile direct = &bus;
char answer[tovrin_MAX_CMD];
double times[32];
double values[32];
int id = 0;

__attribute__((noinline)) void bare_query() {
    for (long n = 0; n < kCalls; ++n) {
        direct->ibwrt(1, "*IDN?\n", 6);
        direct->ibrd(1, answer, tovrin_MAX_CMD);
        (void)direct->ibcntl();
    }
}

__attribute__((noinline)) void driver_query() {
    for (long n = 0; n < kCalls; ++n) tovrin_receive_scpi(id, "*IDN?", answer);
}

__attribute__((noinline)) void bare_command() {
    for (long n = 0; n < kCalls; ++n) direct->ibwrt(1, "*CLS\n", 5);
}

__attribute__((noinline)) void driver_command() {
    for (long n = 0; n < kCalls; ++n) tovrin_send_scpi(id, "*CLS");
}

__attribute__((noinline)) void bare_readout() {
    for (long n = 0; n < kReadouts; ++n) {
        direct->ibwrt(1, "CCUR:DATA?\n", 11);
        for (std::size_t byte = 0; byte < sizeof kRecords - 1; ++byte) {
            direct->ibrd(1, answer, 1);
            (void)direct->ibcntl();
        }
    }
}

__attribute__((noinline)) void driver_readout() {
    char unit[tovrin_MAX_CMD];
    int count = 0;
    for (long n = 0; n < kReadouts; ++n) {
        tovrin_cool_read_meas_max(id, times, values, unit, 32, &count);
    }
}

struct Mode {
    const char* name;
    void (*run)();
    bool records;
};

constexpr Mode kModes[] = {
    {"bare_query", bare_query, false},     {"driver_query", driver_query, false},
    {"bare_command", bare_command, false}, {"driver_command", driver_command, false},
    {"bare_readout", bare_readout, true},  {"driver_readout", driver_readout, true},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODE (see the source)\n", argv[0]);
        return 2;
    }
    instrument::reset_process_state();
    gpib::set_gpib_bus(&bus);
    char identity[tovrin_MAX_CMD];
    if (tovrin_init_gpib(5, 13, 0, identity, &id) != 0) return 1;
    for (const Mode& mode : kModes) {
        if (std::strcmp(mode.name, argv[1]) != 0) continue;
        if (mode.records) bus.answer_with(kRecords);
        mode.run();
        std::printf("%s %ld\n", mode.name, mode.records ? kReadouts : kCalls);
        return 0;
    }
    return 2;
}
