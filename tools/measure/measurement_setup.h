// The measurement settings the tool's commands share, as command-line
// options with sensible defaults, and applying them to an open instrument.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "connection/session.h"
#include "output/reading_output.h"

namespace tovrin::cli {

struct MeasurementSettings {
    std::string range = "auto";
    std::string resolution = "medium";
    std::string frequency = "50";
    int aperture = 1;
    int averaging = 1;
    int pause = 1;
    std::string current_shape = "unipolar";
    std::string current_level = "medium";
    std::string load = "ohmic";
    std::string ground = "intern";
    bool repeat = false;
};

// Adds --range, --resolution, --frequency, --aperture, --averaging, --pause,
// --current-shape, --current-level, --load, --ground and --repeat.
void add_measurement_options(CLI::App& command, MeasurementSettings& settings);

// The longest a reading takes with the settings, in seconds.
double reading_seconds(const MeasurementSettings& settings);

// Significant digits a reading is shown with: 4, 5 or 6 by resolution.
int reading_digits(const MeasurementSettings& settings);

// Sends the four configuration calls. Returns 0 or the first failing status
// (with a message on stderr).
int apply_measurement_settings(Session& session, const MeasurementSettings& settings);

// One reading: starts it (unless the instrument repeats on its own) and
// waits for it. Returns 0 or the status, with a message on stderr; a hint
// for a device error on a fixed range names auto range.
int take_reading(Session& session, bool repeating, Reading& reading,
                 const MeasurementSettings* settings = nullptr);

}  // namespace tovrin::cli
