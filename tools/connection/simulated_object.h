// The test object on the simulated meter's terminals, set from the command
// line (--resistance, --object-temperature, in measure/measurement_arguments.h):
// options that mean something only with --sim, refused as a usage error
// without it.
#pragma once

#include <cmath>

#include "connection/session.h"

namespace tovrin::cli {

struct SimulatedObject {
    double resistance_ohm = 0.0;       // 0: leave it
    double temperature_celsius = NAN;  // NaN: leave it
};

// False, with a message, when the object is set without --sim.
bool check_simulated_object(const Session& session, const SimulatedObject& object);
// Sets what the object names on the simulated meter.
void set_simulated_object(Session& session, const SimulatedObject& object);

}  // namespace tovrin::cli
