#include "measure/measurement_arguments.h"

#include <CLI/CLI.hpp>

#include "command_line/value_checks.h"

namespace tovrin::cli {

void add_measurement_options(CLI::App& command, MeasurementSettings& settings) {
    const MeasurementChoices& choices = measurement_choices();
    command.add_option("--range", settings.range, "full scale in ohm: u micro, m milli, k kilo")
        ->type_name("RANGE")
        ->transform(choices.ranges.validator())
        ->capture_default_str();
    command.add_option("--resolution", settings.resolution, "digits of a reading")
        ->type_name("RESOLUTION")
        ->transform(choices.resolutions.validator())
        ->capture_default_str();
    command.add_option("--frequency", settings.frequency, "line frequency")
        ->type_name("HZ")
        ->transform(choices.frequencies.validator())
        ->capture_default_str();
    command.add_option("--aperture", settings.aperture, "line periods per conversion")
        ->type_name("N")
        ->transform(int_range(1, 9))
        ->capture_default_str();
    command.add_option("--averaging", settings.averaging, "conversions averaged per reading")
        ->type_name("N")
        ->transform(int_range(1, 255))
        ->capture_default_str();
    command.add_option("--pause", settings.pause, "pause before each reading, in steps of 10 ms")
        ->type_name("N")
        ->transform(int_range(1, 255))
        ->capture_default_str();
    command.add_option("--current-shape", settings.current_shape, "shape of the measuring current")
        ->type_name("SHAPE")
        ->transform(choices.shapes.validator())
        ->capture_default_str();
    command.add_option("--current-level", settings.current_level, "measuring current")
        ->type_name("LEVEL")
        ->transform(choices.levels.validator())
        ->capture_default_str();
    command.add_option("--load", settings.load, "type of the test object")
        ->type_name("LOAD")
        ->transform(choices.loads.validator())
        ->capture_default_str();
    command.add_option("--ground", settings.ground, "input low grounded (intern) or floating")
        ->type_name("GROUND")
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

void add_output_options(CLI::App& command, OutputOptions& options, LoggingOptions& logging) {
    add_output_options(command, options);
    CLI::Option* csv = command.add_flag(
        "--csv", logging.csv, "CSV: # lines of the set-up, a header row, a row per reading");
    for (const char* other : {"--json", "--raw"}) {
        csv->excludes(other);
        command.get_option(other)->excludes(csv);
    }
}

void add_logging_options(CLI::App& command, LoggingOptions& logging, CLI::Option* count) {
    command.add_option("--interval", logging.interval_s, "a reading every this many seconds")
        ->type_name("SECONDS")
        ->transform(positive_real());
    CLI::Option* duration = command
                                .add_option("--duration", logging.duration_s,
                                            "readings for this many seconds: none starts later")
                                ->type_name("SECONDS")
                                ->transform(positive_real());
    CLI::Option* continuous =
        command.add_flag("--continuous", logging.continuous,
                         "readings until Ctrl-C, which ends with exit status 130");
    continuous->excludes(duration)->excludes(count);
    duration->excludes(continuous);
    count->excludes(continuous);
    command
        .add_option("-o,--output", logging.output_path,
                    "write the readings into this file as they come; - is the standard output")
        ->type_name("FILE");
    command
        .add_option("--svg", logging.svg_path,
                    "at the end, the readings over time as an SVG plot into this file (- for the "
                    "standard output)")
        ->type_name("FILE");
}

void add_simulated_object_options(CLI::App& command, double& resistance_ohm) {
    command
        .add_option("--resistance", resistance_ohm,
                    "with --sim: the test object's resistance in ohms")
        ->type_name("OHM")
        ->transform(positive_real());
}

void add_simulated_temperature_option(CLI::App& command, double& celsius) {
    command
        .add_option("--object-temperature", celsius,
                    "with --sim: the test object's temperature in degrees Celsius")
        ->type_name("CEL")
        ->transform(finite_real());
}

}  // namespace tovrin::cli
