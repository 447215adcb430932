// tovrin_sim_set_cooling_law and tovrin_sim_cooling_record_count.
#include "gpib/cooling_control.h"

#include <cmath>
#include <mutex>

#include "modules/cooling_module.h"
#include "tovrin_sim.h"

namespace tovrin::sim {

namespace {

constexpr double kShortestInterval = 1e-3;  // the meter's timer resolution
constexpr double kLongestInterval = 3600.0;

bool valid_address(int address) {
    return address >= 0 && address <= kMaxPrimaryAddress;
}

}  // namespace

void restore_cooling_laws(SimBus& bus) {
    for (int address = 0; address <= kMaxPrimaryAddress; ++address) {
        if (auto* cooling = bus.port(address).meter->find_module<CoolingModule>()) {
            cooling->set_law(CoolingLaw{});
        }
    }
}

}  // namespace tovrin::sim

extern "C" {

int tovrin_sim_set_cooling_law(int address, double hot_resistance_ohm, double time_constant_s,
                               double sample_interval_s) {
    namespace sim = tovrin::sim;
    bool valid = std::isfinite(hot_resistance_ohm) && hot_resistance_ohm >= 0.0 &&
                 std::isfinite(time_constant_s) && time_constant_s > 0.0 &&
                 sample_interval_s >= sim::kShortestInterval &&
                 sample_interval_s <= sim::kLongestInterval;
    if (!valid || (address != TOVRIN_SIM_ALL_METERS && !sim::valid_address(address))) return -1;
    sim::SimBus& bus = sim::SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    int first = address == TOVRIN_SIM_ALL_METERS ? 0 : address;
    int last = address == TOVRIN_SIM_ALL_METERS ? sim::kMaxPrimaryAddress : address;
    for (int each = first; each <= last; ++each) {
        // port() moves the clock on first: samples due so far follow the old law.
        auto* cooling = bus.port(each).meter->find_module<sim::CoolingModule>();
        if (cooling == nullptr) return -1;
        cooling->set_law(sim::CoolingLaw{.hot_resistance_ohm = hot_resistance_ohm,
                                         .time_constant_s = time_constant_s,
                                         .sample_interval_s = sample_interval_s});
    }
    return 0;
}

int tovrin_sim_cooling_record_count(int address) {
    namespace sim = tovrin::sim;
    if (!sim::valid_address(address)) return -1;
    sim::SimBus& bus = sim::SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    auto* cooling = bus.port(address).meter->find_module<sim::CoolingModule>();
    return cooling == nullptr ? -1 : static_cast<int>(cooling->record_count());
}

}  // extern "C"
