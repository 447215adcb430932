// Time as the fakes make it pass: nothing passes by itself. A call that
// waits (a time-out, a pause) moves the clock on by its wait, any other call
// by a millisecond. Installed as the driver's monotonic clock and counted on
// by the fake serial ports, so that the total bounds of the measurement wait
// and of an RS-232 exchange can pass within one input, the same on every run.
#pragma once

#include <chrono>

#include "core/monotonic_clock.h"
#include "serial/serial_port_backend.h"

namespace tovrin::fuzz {

inline constexpr std::chrono::milliseconds kCallTime{1};

class FuzzClock final : public core::MonotonicClock {
public:
    std::chrono::milliseconds now() override { return elapsed_; }
    void sleep_for(std::chrono::milliseconds span) override { advance(span); }
    // The same instant on the serial backends' clock.
    serial::Deadline instant() const { return serial::Deadline{} + elapsed_; }

    void advance(std::chrono::milliseconds span) { elapsed_ += span; }
    void advance_seconds(double seconds);
    // To deadline, if it is later.
    void advance_to(serial::Deadline deadline);
    void reset() { elapsed_ = std::chrono::milliseconds{0}; }

private:
    std::chrono::milliseconds elapsed_{0};
};

}  // namespace tovrin::fuzz
