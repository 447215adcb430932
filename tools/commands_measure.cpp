// tovrin measure: configure from options, start, read N times, print each
// value with its unit (or CSV).
#include <iomanip>
#include <iostream>
#include <memory>

#include "command_registry.h"
#include "commands_basic.h"
#include "measurement_setup.h"
#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct MeasureOptions {
    MeasurementSettings settings;
    int count = 1;
    bool csv = false;
    double resistance = 0.0;  // the simulated test object; 0: leave it
};

int run_measure(Session& session, const MeasureOptions& options) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (options.resistance > 0.0) {
        if (session.sim() == nullptr) {
            std::cerr << "tovrin: --resistance needs --sim\n";
            return 1;
        }
        session.sim()->set_resistance(session.options().gpib_address, options.resistance);
    }
    if (apply_measurement_settings(session, options.settings) != 0) return 1;
    if (options.settings.repeat) {
        int status = tovrin_meas_start(session.id());
        if (status != 0) return report_failure("starting the measurement", status);
    }
    if (options.csv) std::cout << "reading,value,unit\n";
    int failed = 0;
    for (int index = 1; index <= options.count && failed == 0; ++index) {
        Reading reading;
        failed = take_reading(session, options.settings.repeat, reading);
        if (failed != 0) break;
        if (options.csv) {
            std::cout << index << "," << std::setprecision(10) << reading.value << ","
                      << reading.unit << "\n";
        } else {
            std::cout << std::setprecision(7) << reading.value << " " << reading.unit << "\n";
        }
    }
    if (options.settings.repeat) tovrin_meas_stop(session.id());
    return failed == 0 ? 0 : 1;
}

}  // namespace

void add_measure_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<MeasureOptions>();
    CLI::App* measure = app.add_subcommand("measure", "configure, start and read measurements");
    add_measurement_options(*measure, options->settings);
    measure->add_option("-n,--count", options->count, "number of readings")
        ->check(CLI::PositiveNumber);
    measure->add_flag("--csv", options->csv, "print CSV: reading,value,unit");
    measure->add_option("--resistance", options->resistance,
                        "with --sim: the simulated test object's resistance in ohms");
    commands.push_back(
        {measure, [options](Session& session) { return run_measure(session, *options); }});
}

}  // namespace tovrin::cli
