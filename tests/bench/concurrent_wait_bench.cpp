// Measurement waits of several threads at once, in real time against the
// simulated meter's GPIB front: two threads each measure 1 s on a meter of
// their own, a third queries a third meter while both wait. With the wait
// sleeping outside the process lock the two measurements overlap (about 1 s
// for both, not 2) and the query takes one exchange, not a measurement.
// A benchmark, run by hand (build/bin/tovrin_concurrent_wait_bench), never a
// test: its numbers depend on the machine and its load.
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <thread>

#include "tovrin.h"
#include "tovrin_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kT3s = 12;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int open_meter(int address) {
    char identity[tovrin_MAX_CMD] = {};
    int id = 0;
    if (tovrin_init_gpib(address, kT3s, TOVRIN_RESET_ON, identity, &id) != 0) return 0;
    // 50 readings of one line period at 50 Hz, unipolar: 1.01 s.
    tovrin_config_meas_sequence(id, TOVRIN_FREQ_50HZ, 1, 50, 1);
    tovrin_config_meas_current(id, TOVRIN_CURRENT_UNIPOLAR, TOVRIN_CURRENT_MEDIUM,
                               TOVRIN_LOADING_OHMIC);
    return id;
}

double measure(int id) {
    const Clock::time_point start = Clock::now();
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    if (tovrin_meas_start(id) != 0 || tovrin_meas_read(id, &value, unit) != 0) return -1.0;
    return seconds_since(start);
}

}  // namespace

int main() {
    tovrin_sim_reset();
    if (tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY) != 0) return 1;
    const int first = open_meter(5);
    const int second = open_meter(7);
    const int third = open_meter(9);
    if (first == 0 || second == 0 || third == 0) return 1;

    for (int round = 0; round < 3; ++round) {
        double first_s = 0.0;
        double second_s = 0.0;
        double query_s = 0.0;
        const Clock::time_point start = Clock::now();
        std::thread a([&] { first_s = measure(first); });
        std::thread b([&] { second_s = measure(second); });
        std::thread c([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            char answer[tovrin_MAX_CMD] = {};
            const Clock::time_point asked = Clock::now();
            tovrin_receive_scpi(third, "*IDN?", answer);
            query_s = seconds_since(asked);
        });
        a.join();
        b.join();
        c.join();
        std::printf("round %d: both measurements %.3f s (each %.3f s, %.3f s), a query during "
                    "their wait %.2f ms\n",
                    round + 1, seconds_since(start), first_s, second_s, query_s * 1e3);
    }
    for (int id : {first, second, third}) tovrin_close(id);
    return 0;
}
