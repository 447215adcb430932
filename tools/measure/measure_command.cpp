// tovrin measure: configure from options, start, read N times, print each
// reading in engineering units (or raw, CSV, JSON).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "connection/simulated_object.h"
#include "measure/measurement_arguments.h"
#include "measure/measurement_setup.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/number_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct MeasureOptions {
    MeasurementSettings settings;
    OutputOptions output;
    int count = 1;
    bool csv = false;
    double resistance = 0.0;  // the simulated test object; 0: leave it
};

void print(const MeasureOptions& options, int index, const Reading& reading) {
    if (options.csv) {
        std::cout << index << "," << number_text(reading.value) << "," << reading.unit << "\n";
    } else if (options.output.json) {
        JsonObject line;
        line.integer("reading", index);
        std::cout << add_reading(line, reading).str() << "\n";
    } else {
        std::cout << reading_text(reading, options.output.style(), reading_digits(options.settings))
                  << "\n";
    }
    // Each reading as it comes, also into a pipe.
    std::cout.flush();
}

int run_measure(Session& session, const MeasureOptions& options) {
    if (!check_simulated_object(session, {.resistance_ohm = options.resistance})) return kExitUsage;
    session.expect_wait(reading_seconds(options.settings));
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    set_simulated_object(session, {.resistance_ohm = options.resistance});
    if (apply_measurement_settings(session, options.settings) != 0) return kExitFailure;
    if (options.settings.repeat) {
        int status = tovrin_meas_start(session.id());
        if (status != 0) return report_failure(session, "starting the measurement", status);
    }
    if (options.csv) std::cout << "reading,value,unit\n";
    int failed = 0;
    for (int index = 1; index <= options.count && failed == 0; ++index) {
        Reading reading;
        failed = take_reading(session, options.settings.repeat, reading, &options.settings);
        if (failed == 0) print(options, index, reading);
    }
    if (options.settings.repeat) tovrin_meas_stop(session.id());
    return failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

void add_measure_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<MeasureOptions>();
    CLI::App* measure = app.add_subcommand("measure", "configure, start and read measurements");
    add_measurement_options(*measure, options->settings);
    measure->add_option("-n,--count", options->count, "number of readings")
        ->transform(int_at_least(1))
        ->capture_default_str();
    add_output_options(*measure, options->output);
    CLI::Option* csv = measure->add_flag("--csv", options->csv, "print CSV: reading,value,unit");
    csv->excludes("--json")->excludes("--raw");
    measure->get_option("--json")->excludes(csv);
    measure->get_option("--raw")->excludes(csv);
    add_simulated_object_options(*measure, options->resistance);
    commands.push_back(
        {measure, [options](Session& session) { return run_measure(session, *options); }});
}

}  // namespace tovrin::cli
