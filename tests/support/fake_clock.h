// A clock for tests of waits with a total bound: it stands still unless the
// test moves it on, typically from a fake bus's hook, so that each exchange
// with the scripted instrument takes the time the test says.
#pragma once

#include <chrono>

#include "core/monotonic_clock.h"

namespace tovrin::testing {

class FakeClock : public core::MonotonicClock {
public:
    std::chrono::milliseconds time{0};
    std::chrono::milliseconds slept{0};
    int sleeps = 0;

    std::chrono::milliseconds now() override { return time; }
    // A pause of the driver moves the clock on at once, and is counted.
    void sleep_for(std::chrono::milliseconds span) override {
        time += span;
        slept += span;
        ++sleeps;
    }
    void advance(std::chrono::milliseconds by) { time += by; }
};

// Puts clock in place for the scope's lifetime.
class ScopedClock {
public:
    explicit ScopedClock(core::MonotonicClock& clock) { core::set_monotonic_clock(&clock); }
    ~ScopedClock() { core::set_monotonic_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace tovrin::testing
