// The GPIB front's state: one meter at every primary address, the
// simulated clock, the device descriptors and the injected faults, all
// behind one mutex. Every exported call locks it, looks up what it needs
// and, where it waits (ibrd on an empty queue, ibwait), sleeps with the
// mutex released so that control calls from other threads go on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "gpib/device_descriptors.h"
#include "gpib/front_faults.h"
#include "gpib/ni4882_constants.h"
#include "meter/meter.h"
#include "meter/sim_clock.h"

namespace tovrin::sim {

// What the front keeps for the meter at one address.
struct MeterPort {
    std::unique_ptr<Meter> meter = std::make_unique<Meter>();
    // False: no device at the address (tovrin_sim_set_present); the meter
    // keeps its state but nothing reaches it.
    bool present = true;
    FrontFaults faults;
    // SILENT dropped the answer of the last write: reading on into the
    // silence is no unterminated query for the meter.
    bool answer_lost = false;
    int device_clears = 0;
    // ENDLESS_RECORDS: the record list that ibrd delivers over and over,
    // and how far into it the reads are; empty when there is none.
    std::string endless_list;
    std::size_t endless_read = 0;
};

enum class WaitOutcome { Ready, TimedOut, Aborted };

class SimBus {
public:
    static SimBus& instance();

    std::mutex& mutex() { return mutex_; }
    SimClock& clock() { return clock_; }
    DescriptorTable& descriptors() { return descriptors_; }

    // The port at address 0..30, its meter's clock moved on to now.
    MeterPort& port(int address);
    // Every meter to power-on, clock, faults and descriptors reset; waits
    // in progress end as Aborted.
    void reset();

    // Waits, with lock released while sleeping and the meter's clock
    // running, until ready holds for the port at address or the real-time
    // limit passes (no limit when unlimited).
    WaitOutcome wait_for(std::unique_lock<std::mutex>& lock, int address, bool unlimited,
                         std::chrono::microseconds limit,
                         const std::function<bool(MeterPort&)>& ready);

private:
    SimBus() = default;

    std::mutex mutex_;
    SimClock clock_;
    DescriptorTable descriptors_;
    MeterPort ports_[kMeterCount];
    unsigned long generation_ = 0;
};

}  // namespace tovrin::sim
