// The options every command that measures shares: the measurement settings
// (with the defaults of MeasurementSettings), how a reading is shown (--raw,
// --json) and the simulated meter's test object (--resistance,
// --object-temperature).
#pragma once

#include "connection/simulated_object.h"
#include "measure/measurement_setup.h"
#include "output/reading_output.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tovrin::cli {

// Adds --range, --resolution, --frequency, --aperture, --averaging, --pause,
// --current-shape, --current-level, --load, --ground and --repeat.
void add_measurement_options(CLI::App& command, MeasurementSettings& settings);

// Adds --raw and --json, which exclude each other.
void add_output_options(CLI::App& command, OutputOptions& options);

// Adds --resistance (ohms, above 0).
void add_simulated_object_options(CLI::App& command, double& resistance_ohm);
// Adds --object-temperature (degrees Celsius).
void add_simulated_temperature_option(CLI::App& command, double& celsius);

}  // namespace tovrin::cli
