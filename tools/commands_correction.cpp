// tovrin correction: load a temperature coefficient, switch the correction
// with manual or automatic temperature, show the temperature in use and a
// corrected reading.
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

struct CorrectionOptions {
    MeasurementSettings settings;
    int coefficient = 1;
    int ppmk = 3930;  // copper
    bool off = false;
    bool automatic = false;
    double temperature = 20.0;
    double resistance = 0.0;           // with --sim: the test object
    double object_temperature = -1e9;  // with --sim: the test object's temperature
};

int run_correction(Session& session, const CorrectionOptions& options) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (session.sim() != nullptr) {
        int address = session.options().gpib_address;
        if (options.resistance > 0.0) session.sim()->set_resistance(address, options.resistance);
        if (options.object_temperature > -1e8) {
            session.sim()->set_temperature(address, options.object_temperature);
        }
    }
    if (apply_measurement_settings(session, options.settings) != 0) return 1;
    int status = tovrin_corr_set_tk(session.id(), options.coefficient, options.ppmk);
    if (status != 0) return report_failure("loading the temperature coefficient", status);
    status = tovrin_corr_state(session.id(), options.off ? 0 : 1, options.automatic ? 1 : 0,
                               options.temperature);
    if (status != 0) return report_failure("switching the correction", status);
    std::cout << "coefficient " << options.coefficient << ": " << options.ppmk
              << " ppm/K, correction " << (options.off ? "off" : "on") << ", "
              << (options.automatic ? "automatic temperature" : "manual temperature") << "\n";
    double temperature = 0.0;
    status = tovrin_get_temp(session.id(), &temperature);
    if (status != 0) return report_failure("reading the temperature", status);
    std::cout << "temperature in use: " << temperature << " CEL\n";
    Reading reading;
    if (take_reading(session, false, reading) != 0) return 1;
    std::cout << "reading: " << std::setprecision(7) << reading.value << " " << reading.unit
              << "\n";
    return 0;
}

}  // namespace

void add_correction_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<CorrectionOptions>();
    CLI::App* command = app.add_subcommand("correction", "temperature correction of the readings");
    add_measurement_options(*command, options->settings);
    command->add_option("--coefficient", options->coefficient, "coefficient number 1..10")
        ->check(CLI::Range(1, 10))
        ->capture_default_str();
    command->add_option("--ppmk", options->ppmk, "coefficient in ppm/K")->capture_default_str();
    command->add_flag("--off", options->off, "switch the correction off");
    command->add_flag("--auto", options->automatic, "automatic temperature (the meter's sensor)");
    command->add_option("--temperature", options->temperature, "manual temperature in CEL")
        ->capture_default_str();
    command->add_option("--resistance", options->resistance,
                        "with --sim: the test object's resistance in ohms");
    command->add_option("--object-temperature", options->object_temperature,
                        "with --sim: the test object's temperature in CEL");
    commands.push_back(
        {command, [options](Session& session) { return run_correction(session, *options); }});
}

}  // namespace tovrin::cli
