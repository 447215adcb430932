// tovrin correction: load a temperature coefficient, switch the correction
// with manual or automatic temperature, show the temperature in use and a
// corrected reading.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "connection/simulated_object.h"
#include "measure/measurement_arguments.h"
#include "measure/measurement_setup.h"
#include "output/engineering_units.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The manual temperature the driver takes: -70.0 .. 999.989990234375.
constexpr double kLowestTemperature = -70.0;
// This is 999.99 rounded to single precision and written out exactly, so as a double it lies
// slightly below 999.99.
constexpr double kHighestTemperature = 999.989990234375;

// The parser writes straight into these members, and their initial values are the defaults the
// help text shows. One instance serves the command from registration to its run.
struct CorrectionOptions {
    MeasurementSettings settings;
    OutputOptions output;
    int coefficient = 1;
    int ppmk = 3930;  // copper
    bool off = false;
    bool automatic = false;
    double temperature = 20.0;
    SimulatedObject object;
};

// The temperature comes from the meter, not from options.temperature, so with --auto the two can
// differ. JSON goes out as one object on one line, text as three lines.
void print(const CorrectionOptions& options, double temperature, const Reading& reading) {
    if (options.output.json) {
        JsonObject line;
        line.integer("coefficient", options.coefficient)
            .integer("ppmk", options.ppmk)
            .boolean("correction", !options.off)
            .boolean("automatic_temperature", options.automatic)
            .number("temperature_cel", temperature);
        std::cout << add_reading(line, reading).str() << "\n";
        return;
    }
    std::cout << "coefficient " << options.coefficient << ": " << options.ppmk
              << " ppm/K, correction " << (options.off ? "off" : "on") << ", "
              << (options.automatic ? "automatic temperature" : "manual temperature") << "\n";
    std::cout << "temperature in use: " << celsius(temperature, 2, output_symbols()) << "\n";
    std::cout << "reading: "
              << reading_text(reading, options.output.style(), reading_digits(options.settings))
              << "\n";
}

// Steps run from cheap to costly: option checks, connection, settings, correction, then the
// reading. Each failure returns at once, so nothing is printed to standard output unless every
// step succeeded.
int run_correction(Session& session, const CorrectionOptions& options) {
    // An unusable simulated object is a usage error and is found before the session is opened.
    if (!check_simulated_object(session, options.object)) return kExitUsage;
    session.expect_wait(reading_seconds(options.settings));
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    set_simulated_object(session, options.object);
    if (apply_measurement_settings(session, options.settings) != 0) return kExitFailure;
    // The coefficient is loaded even with --off, and before the correction is switched, so the new
    // value is in place when the correction goes on.
    int status = tovrin_corr_set_tk(session.id(), options.coefficient, options.ppmk);
    if (status != 0) return report_failure(session, "loading the temperature coefficient", status);
    // The off flag is inverted for the driver, and the manual temperature is passed in either
    // mode: --auto --temperature 25 sends 1, 1, 25.0.
    status = tovrin_corr_state(session.id(), options.off ? 0 : 1, options.automatic ? 1 : 0,
                               options.temperature);
    if (status != 0) return report_failure(session, "switching the correction", status);
    // Zero from both driver calls is not taken as enough; this check must pass too before values
    // are read back.
    if (check_meter_took(session, "the correction settings") != 0) return kExitFailure;
    double temperature = 0.0;
    // Fetched just before the reading, so the temperature printed is the one in use at that point,
    // not one measured together with the resistance.
    status = tovrin_get_temp(session.id(), &temperature);
    if (status != 0) return report_failure(session, "reading the temperature", status);
    Reading reading;
    if (take_reading(session, false, reading, &options.settings) != 0) return kExitFailure;
    print(options, temperature, reading);
    return kExitSuccess;
}

}  // namespace

// Nothing is measured here: the function binds the options and queues a callback that runs once a
// session exists. CLI11 keeps references to the bound members, so the options live on the heap and
// not in this function's frame.
void add_correction_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<CorrectionOptions>();
    CLI::App* command = app.add_subcommand("correction", "temperature correction of the readings");
    add_measurement_options(*command, options->settings);
    command->add_option("--coefficient", options->coefficient, "coefficient number")
        ->transform(int_range(1, 10))
        ->capture_default_str();
    command->add_option("--ppmk", options->ppmk, "coefficient in ppm/K (copper 3930)")
        ->capture_default_str();
    command->add_flag("--off", options->off, "switch the correction off");
    command->add_flag("--auto", options->automatic, "automatic temperature (the meter's sensor)");
    command
        ->add_option("--temperature", options->temperature, "manual temperature in degrees Celsius")
        ->transform(real_range(kLowestTemperature, kHighestTemperature))
        ->capture_default_str();
    add_output_options(*command, options->output);
    add_simulated_object_options(*command, options->object.resistance_ohm);
    add_simulated_temperature_option(*command, options->object.temperature_celsius);
    // Capturing the shared pointer by value keeps the options alive after this function returns,
    // until the callback itself is destroyed.
    commands.push_back(
        {command, [options](Session& session) { return run_correction(session, *options); }});
}

}  // namespace tovrin::cli
