#include "support/fuzz_clock.h"

namespace tovrin::fuzz {

void FuzzClock::advance_seconds(double seconds) {
    if (seconds > 0.0) {
        advance(
            std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
    }
}

void FuzzClock::advance_to(serial::Deadline deadline) {
    // Up to the millisecond on or after it, so that the deadline has passed.
    const auto target = std::chrono::ceil<std::chrono::milliseconds>(deadline.time_since_epoch());
    if (target > elapsed_) elapsed_ = target;
}

}  // namespace tovrin::fuzz
