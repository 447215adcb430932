// One cooling-curve recording with the driver's cooling functions: state
// on, memory clear and delay, cold resistance and temperature 1 (entered or
// measured), load removed, recording for a while, temperature 2, stop, and
// the read-out. Shared by `tovrin cool` and the demo.
#pragma once

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "connection/session.h"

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

// What the meter holds besides the curve, as read back from it.
struct CoolingReferences {
    double cold_resistance = NAN;
    std::string cold_unit;
    bool cold_measured = false;
    double t1_celsius = NAN;
    bool t1_measured = false;
    double t2_celsius = NAN;
    bool t2_measured = false;
};

struct CoolingCurve {
    std::vector<double> times;
    std::vector<double> values;
    std::string unit;
    CoolingReferences references;
    bool truncated = false;  // more records were recorded than max_points
};

// Runs the recording on the open session, printing each step to out (and
// progress to a terminal's stderr). Returns 0 or the failing status (with
// a message on stderr).
int record_cooling_curve(Session& session, const CoolingOptions& options, CoolingCurve& curve,
                         std::ostream& out);

}  // namespace tovrin::cli
