// tovrin display: the calculated display mode with its geometry and material
// data, the display switch and contrast; shows a reading in the chosen mode.
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <memory>

#include "command_line/choice_table.h"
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

constexpr int kCalculationOff = -1;

// The driver's display modes 0..8 by what they show; the numbers are taken
// too.
const ChoiceTable kModes{{
                             {"off", kCalculationOff},
                             {"ohm-per-m", 0},
                             {"ohm-per-km", 1},
                             {"ohm-per-10ft", 2},
                             {"ohm-per-kft", 3},
                             {"deviation", 4},
                             {"resistivity", 5},
                             {"resistivity-by-mass", 6},
                             {"conductivity", 7},
                             {"conductivity-by-mass", 8},
                         },
                         true};
const ChoiceTable kOnOff{{{"on", 1}, {"off", 0}}, true};

struct DisplayOptions {
    MeasurementSettings settings;
    OutputOptions output;
    std::string mode = "off";
    double nominal = 1.0;
    double length = 1.0;
    double cross_section = 1.0;
    double density = 8.96;
    double mass = 1.0;
    double measured_length = 1.0;
    std::string enable = "on";
    double contrast = NAN;  // NaN: leave it
    bool no_reading = false;
    SimulatedObject object;
};

void print(const DisplayOptions& options, const Reading* reading) {
    if (options.output.json) {
        JsonObject line;
        line.boolean("display", kOnOff.value_of(options.enable) == 1).text("mode", options.mode);
        if (!std::isnan(options.contrast)) line.number("contrast", options.contrast);
        if (reading != nullptr) add_reading(line, *reading);
        std::cout << line.str() << "\n";
        return;
    }
    std::cout << "display " << options.enable << ", calculation " << options.mode;
    if (!std::isnan(options.contrast)) std::cout << ", contrast " << number_text(options.contrast);
    std::cout << "\n";
    if (reading == nullptr) return;
    std::cout << "reading: "
              << reading_text(*reading, options.output.style(), reading_digits(options.settings))
              << "\n";
}

int set_display(Session& session, const DisplayOptions& options) {
    int status = tovrin_disp_enable(session.id(), kOnOff.value_of(options.enable));
    if (status != 0) return report_failure(session, "switching the display", status);
    if (!std::isnan(options.contrast)) {
        status = tovrin_disp_contrast(session.id(), options.contrast);
        if (status != 0) return report_failure(session, "setting the contrast", status);
    }
    int mode = kModes.value_of(options.mode);
    bool calculating = mode != kCalculationOff;
    status = tovrin_disp_mode(session.id(), calculating ? 1 : 0, calculating ? mode : 0,
                              options.nominal, options.length, options.cross_section,
                              options.density, options.mass, options.measured_length);
    if (status != 0) return report_failure(session, "setting the display mode", status);
    return check_meter_took(session, "the display settings");
}

int run_display(Session& session, const DisplayOptions& options) {
    if (!check_simulated_object(session, options.object)) return kExitUsage;
    session.expect_wait(reading_seconds(options.settings));
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    set_simulated_object(session, options.object);
    if (set_display(session, options) != 0) return kExitFailure;
    if (options.no_reading) {
        print(options, nullptr);
        return kExitSuccess;
    }
    if (apply_measurement_settings(session, options.settings) != 0) return kExitFailure;
    Reading reading;
    if (take_reading(session, false, reading, &options.settings) != 0) return kExitFailure;
    print(options, &reading);
    return kExitSuccess;
}

}  // namespace

void add_display_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<DisplayOptions>();
    CLI::App* command =
        app.add_subcommand("display", "calculated display mode, display switch and contrast");
    add_measurement_options(*command, options->settings);
    command
        ->add_option("--mode", options->mode,
                     "what the meter calculates from the resistance (0..8 name the same modes "
                     "in this order): per length, deviation from --nominal in percent, "
                     "resistivity and conductivity from --cross-section or from --mass and "
                     "--density")
        ->transform(kModes.validator())
        ->capture_default_str();
    auto real = [&](const char* name, double& value, const char* text) {
        command->add_option(name, value, text)->transform(finite_real())->capture_default_str();
    };
    real("--nominal", options->nominal, "nominal resistance in ohms (deviation)");
    real("--length", options->length, "length in m (ft for the per-10ft and per-kft modes)");
    real("--cross-section", options->cross_section, "cross-section in mm2");
    real("--density", options->density, "density in g/cm3");
    real("--mass", options->mass, "mass in g");
    real("--measured-length", options->measured_length, "measured length in m");
    command->add_option("--enable", options->enable, "display on or off")
        ->transform(kOnOff.validator())
        ->capture_default_str();
    command->add_option("--contrast", options->contrast, "display contrast")
        ->transform(real_range(0.0, 1.0));
    command->add_flag("--no-reading", options->no_reading, "set the display only, measure nothing");
    add_output_options(*command, options->output);
    add_simulated_object_options(*command, options->object.resistance_ohm);
    commands.push_back(
        {command, [options](Session& session) { return run_display(session, *options); }});
}

}  // namespace tovrin::cli
