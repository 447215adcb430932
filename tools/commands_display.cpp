// tovrin display: the calculated display mode with its geometry and material
// data, the display switch and contrast; shows a reading in the chosen mode.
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

struct DisplayOptions {
    MeasurementSettings settings;
    int mode = -1;  // -1: calculation off
    double nominal = 1.0;
    double length = 1.0;
    double cross_section = 1.0;
    double density = 8.96;
    double mass = 1.0;
    double measured_length = 1.0;
    int enable = 1;
    double contrast = -1.0;  // -1: leave it
    bool no_reading = false;
    double resistance = 0.0;
};

int run_display(Session& session, const DisplayOptions& options) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (session.sim() != nullptr && options.resistance > 0.0) {
        session.sim()->set_resistance(session.options().gpib_address, options.resistance);
    }
    int status = tovrin_disp_enable(session.id(), options.enable);
    if (status != 0) return report_failure("switching the display", status);
    if (options.contrast >= 0.0) {
        status = tovrin_disp_contrast(session.id(), options.contrast);
        if (status != 0) return report_failure("setting the contrast", status);
    }
    bool calculating = options.mode >= 0;
    status = tovrin_disp_mode(session.id(), calculating ? 1 : 0, calculating ? options.mode : 0,
                              options.nominal, options.length, options.cross_section,
                              options.density, options.mass, options.measured_length);
    if (status != 0) return report_failure("setting the display mode", status);
    std::cout << "display " << (options.enable ? "on" : "off") << ", calculation "
              << (calculating ? "mode " + std::to_string(options.mode) : std::string("off"))
              << "\n";
    if (options.no_reading) return 0;
    if (apply_measurement_settings(session, options.settings) != 0) return 1;
    Reading reading;
    if (take_reading(session, false, reading) != 0) return 1;
    std::cout << "reading: " << std::setprecision(7) << reading.value << " " << reading.unit
              << "\n";
    return 0;
}

}  // namespace

void add_display_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<DisplayOptions>();
    CLI::App* command =
        app.add_subcommand("display", "calculated display mode, display switch and contrast");
    add_measurement_options(*command, options->settings);
    command
        ->add_option("--mode", options->mode,
                     "calculation 0..8: R/length [M], [KM], [10FT], [KFT], DELTA%, RHO1, RHO2, "
                     "GAMMA1, GAMMA2; omit for plain resistance")
        ->check(CLI::Range(0, 8));
    command->add_option("--nominal", options->nominal, "nominal resistance in ohms (mode 4)");
    command->add_option("--length", options->length, "length in m or ft");
    command->add_option("--cross-section", options->cross_section, "cross-section in mm2");
    command->add_option("--density", options->density, "density in g/cm3");
    command->add_option("--mass", options->mass, "mass in g");
    command->add_option("--measured-length", options->measured_length, "measured length in m");
    command->add_option("--enable", options->enable, "display on (1) or off (0)")
        ->check(CLI::Range(0, 1));
    command->add_option("--contrast", options->contrast, "display contrast 0.0..1.0");
    command->add_flag("--no-reading", options->no_reading, "set the display only, measure nothing");
    command->add_option("--resistance", options->resistance,
                        "with --sim: the test object's resistance in ohms");
    commands.push_back(
        {command, [options](Session& session) { return run_display(session, *options); }});
}

}  // namespace tovrin::cli
