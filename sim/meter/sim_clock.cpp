/*
 * Computes simulated time as base_simulated_ plus the real seconds since base_real_ times scale_.
 */
#include "meter/sim_clock.h"

#include <cmath>

namespace tovrin::sim {

namespace {

// A day of real time is "never" for any wait that a front computes.
constexpr double kFarSeconds = 86400.0;

}  // namespace

void SimClock::reset() {
    base_simulated_ = 0.0;
    base_real_ = RealClock::now();
    scale_ = 1.0;
}

double SimClock::now() const {
    std::chrono::duration<double> real = RealClock::now() - base_real_;
    return base_simulated_ + real.count() * scale_;
}

void SimClock::set_scale(double scale) {
    // Must come before the other two change, as now() uses them. After 10 s at scale 1, switching
    // to 10 gives 30 two real seconds later.
    base_simulated_ = now();
    base_real_ = RealClock::now();
    scale_ = scale;
}

void SimClock::advance(double seconds) {
    base_simulated_ += seconds;
}

SimClock::RealClock::time_point SimClock::real_time_at(double simulated) const {
    double real_seconds = (simulated - base_simulated_) / scale_;
    // Infinity and far times are cut off here, before the cast to clock ticks could overflow.
    if (!std::isfinite(real_seconds) || real_seconds > kFarSeconds) {
        return RealClock::now() + std::chrono::seconds(static_cast<long>(kFarSeconds));
    }
    // A time before the base gives base_real_, which has already passed, so a wait ends at once.
    if (real_seconds < 0.0) real_seconds = 0.0;
    return base_real_ + std::chrono::duration_cast<RealClock::duration>(
                            std::chrono::duration<double>(real_seconds));
}

}  // namespace tovrin::sim
