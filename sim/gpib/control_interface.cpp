// The control interface of tovrin_sim.h: steering the simulated meters from
// a test or demo program.
#include <cmath>
#include <cstring>
#include <functional>

#include "gpib/cooling_control.h"
#include "gpib/sim_bus.h"
#include "tovrin_sim.h"

namespace {

using tovrin::sim::MeterPort;
using tovrin::sim::SimBus;
namespace sim = tovrin::sim;

constexpr double kAbsoluteZeroCelsius = -273.15;

bool valid_address(int address) {
    return address >= 0 && address <= sim::kMaxPrimaryAddress;
}

// Applies change to the meter at address, or to every meter for -1, each
// with its clock moved on first so that what ran before the change ran
// with the old values.
int for_meters(int address, const std::function<void(MeterPort&)>& change) {
    if (address != TOVRIN_SIM_ALL_METERS && !valid_address(address)) return -1;
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    int first = address == TOVRIN_SIM_ALL_METERS ? 0 : address;
    int last = address == TOVRIN_SIM_ALL_METERS ? sim::kMaxPrimaryAddress : address;
    for (int each = first; each <= last; ++each) change(bus.port(each));
    return 0;
}

// Reads something of the meter at address; -1 for a bad address.
int read_meter(int address, const std::function<int(MeterPort&)>& read) {
    if (!valid_address(address)) return -1;
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    return read(bus.port(address));
}

}  // namespace

extern "C" {

void tovrin_sim_reset(void) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    bus.reset();
    sim::restore_cooling_laws(bus);
}

int tovrin_sim_set_resistance(int address, double ohm) {
    if (!std::isfinite(ohm) || ohm < 0.0) return -1;
    return for_meters(address,
                      [ohm](MeterPort& port) { port.meter->test_object().resistance_ohm = ohm; });
}

int tovrin_sim_set_temperature(int address, double celsius) {
    if (!std::isfinite(celsius) || celsius < kAbsoluteZeroCelsius) return -1;
    return for_meters(address, [celsius](MeterPort& port) {
        port.meter->test_object().temperature_celsius = celsius;
    });
}

int tovrin_sim_set_noise(int address, double relative, unsigned int seed) {
    if (!std::isfinite(relative) || relative < 0.0) return -1;
    return for_meters(address, [relative, seed](MeterPort& port) {
        port.meter->test_object().set_noise(relative, seed);
    });
}

int tovrin_sim_set_time_scale(double simulated_seconds_per_second) {
    if (!std::isfinite(simulated_seconds_per_second) || simulated_seconds_per_second <= 0.0) {
        return -1;
    }
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    bus.clock().set_scale(simulated_seconds_per_second);
    return 0;
}

int tovrin_sim_advance_clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return -1;
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    bus.clock().advance(seconds);
    return 0;
}

double tovrin_sim_time(void) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    return bus.clock().now();
}

int tovrin_sim_inject_fault_after(int address, int fault, int skip, int count) {
    if (!sim::valid_fault(fault) || skip < 0 || count < 0) return -1;
    return for_meters(address, [fault, skip, count](MeterPort& port) {
        if (fault == TOVRIN_SIM_FAULT_DEVICE_ERROR) {
            port.meter->fail_next_measurements(skip, count);
        } else {
            port.faults.inject(fault, skip, count);
        }
    });
}

int tovrin_sim_inject_fault(int address, int fault, int count) {
    return tovrin_sim_inject_fault_after(address, fault, 0, count);
}

int tovrin_sim_set_present(int address, int present) {
    return for_meters(address, [present](MeterPort& port) { port.present = present != 0; });
}

int tovrin_sim_message_count(int address) {
    return read_meter(address, [](MeterPort& port) {
        return static_cast<int>(port.meter->message_log().count());
    });
}

int tovrin_sim_message(int address, int index, char* text, int size) {
    if (index < 0 || text == nullptr || size <= 0) return -1;
    return read_meter(address, [index, text, size](MeterPort& port) {
        const std::string* message =
            port.meter->message_log().message(static_cast<std::size_t>(index));
        if (message == nullptr || message->size() >= static_cast<std::size_t>(size)) return -1;
        std::memcpy(text, message->data(), message->size());
        text[message->size()] = '\0';
        return static_cast<int>(message->size());
    });
}

int tovrin_sim_device_clear_count(int address) {
    return read_meter(address, [](MeterPort& port) { return port.device_clears; });
}

int tovrin_sim_is_remote(int address) {
    return read_meter(address, [](MeterPort& port) { return port.meter->remote() ? 1 : 0; });
}

int tovrin_sim_open_descriptor_count(void) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    return bus.descriptors().open_count();
}

}  // extern "C"
