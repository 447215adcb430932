// The test object on the simulated meter's terminals, set from the command
// line (--resistance, --object-temperature): options that mean something
// only with --sim, refused as a usage error without it.
#pragma once

#include <CLI/CLI.hpp>
#include <cmath>

#include "connection/session.h"

namespace tovrin::cli {

struct SimulatedObject {
    double resistance_ohm = 0.0;       // 0: leave it
    double temperature_celsius = NAN;  // NaN: leave it
};

// Adds --resistance (ohms, above 0).
void add_simulated_object_options(CLI::App& command, double& resistance_ohm);
// Adds --object-temperature (degrees Celsius).
void add_simulated_temperature_option(CLI::App& command, double& celsius);

// False, with a message, when the object is set without --sim.
bool check_simulated_object(const Session& session, const SimulatedObject& object);
// Sets what the object names on the simulated meter.
void set_simulated_object(Session& session, const SimulatedObject& object);

}  // namespace tovrin::cli
