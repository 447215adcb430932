// What the I/O trace costs a bus call, off and on. Against a bus that does
// nothing, so that the driver's own path is what is timed: the bus called
// directly, the bus called through gpib_bus() (the trace's hook) with the
// trace off and on, and a whole command exchange with the trace off and on.
// A benchmark, run by hand (build/bin/tovrin_trace_overhead_bench), never a
// test: its numbers depend on the machine and its load.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/null_gpib_bus.h"
#include "core/trace_ring.h"
#include "gpib/gpib_bus.h"
#include "instrument/process_reset.h"
#include "tovrin.h"

namespace {

using namespace tovrin;

template <typename Body>
double nanoseconds_per_call(long calls, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (long call = 0; call < calls; ++call) body(call);
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(calls);
}

char drained[1 << 16];

}  // namespace

int main() {
    constexpr long kCalls = 5'000'000;
    bench::NullBus bus;
    instrument::reset_process_state();
    gpib::set_gpib_bus(&bus);
    char identity[tovrin_MAX_CMD];
    int id = 0;
    if (tovrin_init_gpib(5, 13, 0, identity, &id) != 0) return 1;
    const char kMessage[] = "*CLS\n";

    // Through a pointer the compiler cannot see through, as gpib_bus() is.
    gpib::GpibBus* volatile direct = &bus;
    double bus_alone = nanoseconds_per_call(kCalls, [&](long) { direct->ibwrt(1, kMessage, 5); });
    double hook_off =
        nanoseconds_per_call(kCalls, [&](long) { gpib::gpib_bus().ibwrt(1, kMessage, 5); });
    double exchange_off = nanoseconds_per_call(kCalls, [&](long) { tovrin_send_scpi(id, "*CLS"); });

    tovrin_trace_enable(1);
    // Drained now and then, as a reader would: the ring never wraps.
    const auto drain = [](long call) {
        std::size_t needed = 0;
        if (call % 256 == 255) core::trace_drain(drained, sizeof drained, needed);
    };
    double hook_on = nanoseconds_per_call(kCalls / 10, [&](long call) {
        gpib::gpib_bus().ibwrt(1, kMessage, 5);
        drain(call);
    });
    double exchange_on = nanoseconds_per_call(kCalls / 10, [&](long call) {
        tovrin_send_scpi(id, "*CLS");
        drain(call);
    });
    tovrin_trace_enable(0);

    std::printf("bus called directly          %8.2f ns per call\n", bus_alone);
    std::printf("through the hook, trace off  %8.2f ns per call\n", hook_off);
    std::printf("through the hook, trace on   %8.2f ns per call (recorded, lines drained)\n",
                hook_on);
    std::printf("tovrin_send_scpi, trace off  %8.2f ns per call\n", exchange_off);
    std::printf("tovrin_send_scpi, trace on   %8.2f ns per call (recorded, lines drained)\n",
                exchange_on);
    gpib::set_gpib_bus(nullptr);
    instrument::reset_process_state();
    return 0;
}
