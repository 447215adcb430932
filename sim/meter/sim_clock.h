// The simulated clock shared by a front's meters: simulated seconds since
// reset, running at a time scale (simulated seconds per real second) so
// that long measurements and recordings can run fast in tests. Bus
// time-outs stay in real time; only the meters' world runs scaled.
#pragma once

#include <chrono>

namespace tovrin::sim {

class SimClock {
public:
    using RealClock = std::chrono::steady_clock;

    SimClock() { reset(); }

    // Simulated time 0 now, time scale 1.
    void reset();
    double now() const;
    double scale() const { return scale_; }
    // scale > 0; the simulated time so far is kept.
    void set_scale(double scale);
    // Moves simulated time on at once by seconds (>= 0).
    void advance(double seconds);
    // The real moment at which the clock reaches simulated; the far future
    // for kNever or a time beyond reach.
    RealClock::time_point real_time_at(double simulated) const;

private:
    double base_simulated_ = 0.0;
    RealClock::time_point base_real_;
    double scale_ = 1.0;
};

}  // namespace tovrin::sim
