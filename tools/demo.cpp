#include "demo.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

#include "command_registry.h"
#include "commands_basic.h"
#include "cooling_recording.h"
#include "measurement_setup.h"
#include "sorting_run.h"
#include "status_report.h"
#include "svg_plot.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

constexpr double kDemoPartOhm = 1.234567e-3;

void title(int number, const char* text) {
    std::cout << number << ". " << text << "\n";
}

int query(Session& session, const char* text, std::string& answer) {
    char buffer[tovrin_MAX_CMD] = {};
    int status = tovrin_receive_scpi(session.id(), text, buffer);
    answer = buffer;
    return status;
}

void set_part(Session& session, double ohm) {
    if (session.sim() != nullptr)
        session.sim()->set_resistance(session.options().gpib_address, ohm);
}

int show_status(Session& session) {
    std::string events;
    std::string byte;
    if (int status = query(session, "*ESR?", events); status != 0) {
        return report_failure("*ESR?", status);
    }
    if (int status = query(session, "*STB?", byte); status != 0) {
        return report_failure("*STB?", status);
    }
    std::cout << "  *ESR? " << events << ", *STB? " << byte << ", first queued error "
              << tovrin_system_error(session.id()) << "\n";
    return 0;
}

int measure(Session& session, int count) {
    MeasurementSettings settings;
    settings.range = "2m";
    settings.resolution = "high";
    if (apply_measurement_settings(session, settings) != 0) return 1;
    std::cout << "  range 2 mOhm, high resolution, 50 Hz; part of " << kDemoPartOhm << " OHM\n";
    set_part(session, kDemoPartOhm);
    for (int i = 1; i <= count; ++i) {
        Reading reading;
        if (take_reading(session, false, reading) != 0) return 1;
        std::cout << "  reading " << i << ": " << std::setprecision(7) << reading.value << " "
                  << reading.unit << "\n";
    }
    return 0;
}

int over_range(Session& session) {
    set_part(session, 5.0e-3);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    tovrin_meas_start(session.id());
    int status = tovrin_meas_read(session.id(), &value, unit);
    std::cout << "  a 5 mOhm part on the 2 mOhm range: " << describe_status(status) << "\n";
    set_part(session, kDemoPartOhm);
    return status >= TOVRIN_ERR_DEVICE_BASE + 10 && status <= TOVRIN_ERR_DEVICE_BASE + 60 ? 0 : 1;
}

int correction(Session& session) {
    int id = session.id();
    int status = tovrin_corr_set_tk(id, 1, 3930);
    if (status == 0) status = tovrin_corr_state(id, 1, 0, 40.0);
    if (status != 0) return report_failure("temperature correction", status);
    double celsius = 0.0;
    if ((status = tovrin_get_temp(id, &celsius)) != 0) return report_failure("temperature", status);
    Reading reading;
    if (take_reading(session, false, reading) != 0) return 1;
    std::cout << "  copper (3930 ppm/K) at " << celsius
              << " CEL, corrected to 20 CEL: " << std::setprecision(7) << reading.value << " "
              << reading.unit << "\n";
    if ((status = tovrin_corr_state(id, 0, 1, 0.0)) != 0)
        return report_failure("correction off", status);
    return 0;
}

int cooling(Session& session) {
    CoolingOptions options;
    options.delay_s = 0.5;
    options.duration_s = 30.0;
    options.time_scale = 60.0;
    options.cold_resistance_ohm = kDemoPartOhm;
    CoolingCurve curve;
    if (record_cooling_curve(session, options, curve, std::cout) != 0) return 1;
    std::ofstream svg("demo_cooling_curve.svg");
    svg << plot_svg(curve.times, curve.values,
                    {"Cooling curve (" + std::to_string(curve.times.size()) + " points)",
                     "time in s", "resistance in " + curve.unit});
    std::cout << "  plot written to demo_cooling_curve.svg\n";
    return svg ? 0 : 1;
}

}  // namespace

int run_demo(Session& session) {
    std::cout << "tovrin demo: " << session.where() << "\n";
    int exit_status = 0;
    title(1, "open and identify");
    if (!open_or_report(session, exit_status)) return exit_status;
    std::cout << "  instrumentID " << session.id() << ": " << session.identity() << "\n";
    title(2, "status registers");
    if (show_status(session) != 0) return 1;
    title(3, "configured measurement");
    if (measure(session, 3) != 0) return 1;
    title(4, "a device error is reported");
    if (over_range(session) != 0) return 1;
    title(5, "temperature correction");
    if (correction(session) != 0) return 1;
    title(6, "sorting run, tolerance +-1 % around 1.2346 mOhm");
    SortingOptions sorting;
    sorting.nominal = kDemoPartOhm;
    sorting.parts = 8;
    if (run_sorting(session, sorting, std::cout) != 0) return 1;
    tovrin_comp_limit(session.id(), 0, 0, 0.0, 0.0, 0.0, 0);
    title(7, "cooling curve");
    if (cooling(session) != 0) return 1;
    title(8, "local and close");
    if (int status = tovrin_local_gpib(session.id());
        status != 0 && session.options().serial_port == 0) {
        return report_failure("go to local", status);
    }
    std::cout << "  done\n";
    return 0;
}

void add_demo_command(CLI::App& app, Subcommands& commands) {
    commands.push_back(
        {app.add_subcommand("demo", "an end-to-end session against the simulated meter"),
         [](Session& session) { return run_demo(session); }, true});
}

}  // namespace tovrin::cli
