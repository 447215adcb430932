// The driver's one source of elapsed time, for waits that need a total bound
// (a per-read time-out alone does not end a wait on an instrument that keeps
// answering). Production reads the system's steady clock; tests put a
// scripted clock in its place.
#pragma once

#include <chrono>

namespace tovrin::core {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Time since an arbitrary fixed point; never goes backwards.
    virtual std::chrono::milliseconds now() = 0;
    // Sleeps the calling thread for span (a scripted clock moves on instead).
    virtual void sleep_for(std::chrono::milliseconds span) = 0;
};

// The clock in use: the steady clock unless a test set another.
MonotonicClock& monotonic_clock();

// Tests only: nullptr restores the steady clock.
void set_monotonic_clock(MonotonicClock* clock);

}  // namespace tovrin::core
