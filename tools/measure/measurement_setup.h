// The measurement settings the tool's commands share, with sensible
// defaults, and applying them to an open instrument. Their options on the
// command line are in measurement_arguments.h.
#pragma once

#include <string>

#include "command_line/choice_table.h"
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

// The named choices of the settings, in the order the help lists them, with
// the driver's numbers for them.
struct MeasurementChoices {
    const ChoiceTable& ranges;
    const ChoiceTable& resolutions;
    const ChoiceTable& frequencies;
    const ChoiceTable& shapes;
    const ChoiceTable& levels;
    const ChoiceTable& loads;
    const ChoiceTable& grounds;
};
const MeasurementChoices& measurement_choices();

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
