#include "gpib/sim_bus.h"

#include <algorithm>
#include <thread>

namespace tovrin::sim {

namespace {

// A waiting call looks up at least this often, so that a changed time
// scale, a clock advance or a reset from another thread takes effect.
constexpr std::chrono::milliseconds kWaitSlice{10};

}  // namespace

SimBus& SimBus::instance() {
    static SimBus bus;
    return bus;
}

MeterPort& SimBus::port(int address) {
    MeterPort& port = ports_[address];
    port.meter->advance_to(clock_.now());
    return port;
}

void SimBus::reset() {
    ++generation_;
    descriptors_.close_all();
    clock_.reset();
    for (MeterPort& port : ports_) {
        port.meter->power_on(0.0);
        port.faults.clear();
        port.present = true;
        port.answer_lost = false;
        port.device_clears = 0;
        port.endless_list.clear();
    }
}

WaitOutcome SimBus::wait_for(std::unique_lock<std::mutex>& lock, int address, bool unlimited,
                             std::chrono::microseconds limit,
                             const std::function<bool(MeterPort&)>& ready) {
    using RealClock = SimClock::RealClock;
    unsigned long generation = generation_;
    RealClock::time_point deadline = RealClock::now() + limit;
    while (true) {
        MeterPort& waiting = port(address);
        if (ready(waiting)) return WaitOutcome::Ready;
        RealClock::time_point now = RealClock::now();
        if (!unlimited && now >= deadline) return WaitOutcome::TimedOut;
        RealClock::time_point wake =
            std::min(now + kWaitSlice, clock_.real_time_at(waiting.meter->next_event_time()));
        if (!unlimited) wake = std::min(wake, deadline);
        lock.unlock();
        std::this_thread::sleep_until(wake);
        lock.lock();
        if (generation != generation_) return WaitOutcome::Aborted;
    }
}

}  // namespace tovrin::sim
