// One cooling-curve recording with the driver's cooling functions: state
// on, memory clear and delay, cold resistance and temperature 1 (entered or
// measured), load removed, recording for a while, temperature 2, stop, and
// the read-out. Shared by `tovrin cool` and the demo.
#pragma once

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "session.h"

namespace tovrin::cli {

struct CoolingOptions {
    double delay_s = 1.0;
    double duration_s = 60.0;
    double cold_resistance_ohm = NAN;  // NaN: measure it
    double t1_celsius = NAN;           // NaN: measure it
    double t2_celsius = NAN;           // NaN: measure it
    int max_points = 100000;
    double time_scale = 30.0;  // the simulated meter only
};

struct CoolingCurve {
    std::vector<double> times;
    std::vector<double> values;
    std::string unit;
};

// Runs the recording on the open session, printing each step to out.
// Returns 0 or the failing status (with a message on stderr).
int record_cooling_curve(Session& session, const CoolingOptions& options, CoolingCurve& curve,
                         std::ostream& out);

}  // namespace tovrin::cli
