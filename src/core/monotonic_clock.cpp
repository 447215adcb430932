#include "core/monotonic_clock.h"

#include "core/process_lock.h"

namespace tovrin::core {

namespace {

class SteadyClock final : public MonotonicClock {
public:
    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleep_for(std::chrono::milliseconds span) override { core::sleep_for(span); }
};

SteadyClock steady_clock;
MonotonicClock* override_clock = nullptr;

}  // namespace

MonotonicClock& monotonic_clock() {
    return override_clock != nullptr ? *override_clock : steady_clock;
}

void set_monotonic_clock(MonotonicClock* clock) {
    override_clock = clock;
}

}  // namespace tovrin::core
