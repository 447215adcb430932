// The measurement settings the tool's commands share, with sensible
// defaults, and applying them to an open instrument. Their options on the
// command line are in measurement_arguments.h.
#pragma once

#include <string>

#include "command_line/choice_table.h"
#include "connection/session.h"
#include "output/reading_output.h"

namespace tovrin::cli {

// The GPIB bus time-out of the commands that log readings, unless
// --timeout: a stopped reading's wait ends at the next time-out (the meter
// sends no service request for it), so Ctrl-C takes effect within a
// second; a longer reading is asked after at each one.
inline constexpr double kLoggingBusTimeout = 1.0;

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
// for a device error on a fixed range names auto range. An interruption
// (Ctrl-C) stops the waiting read: then TOVRIN_ERR_MEAS_STOPPED, with no
// message, and the meter measures no more (unless it repeats).
int take_reading(Session& session, bool repeating, Reading& reading,
                 const MeasurementSettings* settings = nullptr);

}  // namespace tovrin::cli
