#include "measure/measurement_arguments.h"

#include <CLI/CLI.hpp>

#include "command_line/value_checks.h"

namespace tovrin::cli {

void add_measurement_options(CLI::App& command, MeasurementSettings& settings) {
    const MeasurementChoices& choices = measurement_choices();
    command.add_option("--range", settings.range, "full scale in ohm (u micro, m milli, k kilo)")
        ->transform(choices.ranges.validator())
        ->capture_default_str();
    command.add_option("--resolution", settings.resolution, "digits of a reading")
        ->transform(choices.resolutions.validator())
        ->capture_default_str();
    command.add_option("--frequency", settings.frequency, "line frequency in Hz")
        ->transform(choices.frequencies.validator())
        ->capture_default_str();
    command.add_option("--aperture", settings.aperture, "line periods per conversion")
        ->transform(int_range(1, 9))
        ->capture_default_str();
    command.add_option("--averaging", settings.averaging, "conversions averaged per reading")
        ->transform(int_range(1, 255))
        ->capture_default_str();
    command.add_option("--pause", settings.pause, "pause before each reading, in steps of 10 ms")
        ->transform(int_range(1, 255))
        ->capture_default_str();
    command.add_option("--current-shape", settings.current_shape, "shape of the measuring current")
        ->transform(choices.shapes.validator())
        ->capture_default_str();
    command.add_option("--current-level", settings.current_level, "measuring current")
        ->transform(choices.levels.validator())
        ->capture_default_str();
    command.add_option("--load", settings.load, "type of the test object")
        ->transform(choices.loads.validator())
        ->capture_default_str();
    command.add_option("--ground", settings.ground, "input low grounded (intern) or floating")
        ->transform(choices.grounds.validator())
        ->capture_default_str();
    command.add_flag("--repeat", settings.repeat,
                     "repeated measurement: start once, read every new value");
}

void add_output_options(CLI::App& command, OutputOptions& options) {
    CLI::Option* raw = command.add_flag("--raw", options.raw,
                                        "readings as the driver returns them: 0.00123457 OHM");
    CLI::Option* json =
        command.add_flag("--json", options.json, "JSON for scripts: one object per line");
    raw->excludes(json);
    json->excludes(raw);
}

void add_simulated_object_options(CLI::App& command, double& resistance_ohm) {
    command
        .add_option("--resistance", resistance_ohm,
                    "with --sim: the test object's resistance in ohms")
        ->transform(positive_real());
}

void add_simulated_temperature_option(CLI::App& command, double& celsius) {
    command
        .add_option("--object-temperature", celsius,
                    "with --sim: the test object's temperature in degrees Celsius")
        ->transform(finite_real());
}

}  // namespace tovrin::cli
