// The measurement settings the tool's commands share, as command-line
// options with sensible defaults, and applying them to an open instrument.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "session.h"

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

// Sends the four configuration calls. Returns 0 or the first failing status
// (with a message on stderr).
int apply_measurement_settings(Session& session, const MeasurementSettings& settings);

struct Reading {
    double value = 0.0;
    std::string unit;
};

// One reading: starts it (unless the instrument repeats on its own) and
// waits for it. Returns 0 or the status, with a message on stderr.
int take_reading(Session& session, bool repeating, Reading& reading);

}  // namespace tovrin::cli
