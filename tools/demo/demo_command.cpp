// tovrin demo: an end-to-end session against the simulated meter that prints
// each step: a tour through the other commands' steps (measure, correction,
// compare, cool).
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "command_registry.h"
#include "compare/sorting_run.h"
#include "cool/cooling_analysis.h"
#include "cool/cooling_files.h"
#include "cool/cooling_recording.h"
#include "measure/measurement_setup.h"
#include "output/engineering_units.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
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
    if (session.sim() != nullptr) session.sim()->set_resistance(ohm);
}

std::string shown(double ohm, int digits = 5) {
    return ohms(ohm, digits, output_symbols());
}

int show_status(Session& session) {
    std::string events;
    std::string byte;
    if (int status = query(session, "*ESR?", events); status != 0) {
        return report_failure(session, "*ESR?", status);
    }
    if (int status = query(session, "*STB?", byte); status != 0) {
        return report_failure(session, "*STB?", status);
    }
    std::cout << "  *ESR? " << events << ", *STB? " << byte << ", first queued error "
              << tovrin_system_error(session.id()) << "\n";
    return 0;
}

int measure(Session& session, const MeasurementSettings& settings, int count) {
    if (apply_measurement_settings(session, settings) != 0) return kExitFailure;
    std::cout << "  range " << shown(2e-3, 1) << ", high resolution, 50 Hz; part of "
              << shown(kDemoPartOhm) << "\n";
    set_part(session, kDemoPartOhm);
    for (int i = 1; i <= count; ++i) {
        Reading reading;
        if (take_reading(session, false, reading) != 0) return kExitFailure;
        std::cout << "  reading " << i << ": "
                  << reading_text(reading, OutputStyle::Text, reading_digits(settings)) << "\n";
    }
    return 0;
}

int over_range(Session& session) {
    set_part(session, 5.0e-3);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    tovrin_meas_start(session.id());
    int status = tovrin_meas_read(session.id(), &value, unit);
    std::cout << "  a " << shown(5.0e-3, 1) << " part on the " << shown(2e-3, 1)
              << " range: " << describe_status(status) << "\n";
    set_part(session, kDemoPartOhm);
    return status >= kFirstDeviceStatus && status <= kLastDeviceStatus ? 0 : 1;
}

int correction(Session& session) {
    int id = session.id();
    int status = tovrin_corr_set_tk(id, 1, 3930);
    if (status == 0) status = tovrin_corr_state(id, 1, 0, 40.0);
    if (status != 0) return report_failure(session, "temperature correction", status);
    double temperature = 0.0;
    if ((status = tovrin_get_temp(id, &temperature)) != 0) {
        return report_failure(session, "temperature", status);
    }
    Reading reading;
    if (take_reading(session, false, reading) != 0) return kExitFailure;
    std::cout << "  copper (3930 ppm/K) at " << celsius(temperature, 1, output_symbols())
              << ", corrected to " << celsius(20.0, 0, output_symbols()) << ": "
              << reading_text(reading, OutputStyle::Text, 6) << "\n";
    if ((status = tovrin_corr_state(id, 0, 1, 0.0)) != 0) {
        return report_failure(session, "correction off", status);
    }
    return 0;
}

int cooling(Session& session) {
    CoolingOptions options;
    options.delay_s = 0.5;
    options.duration_s = 30.0;
    options.time_scale = 60.0;
    options.cold_resistance_ohm = kDemoPartOhm;
    CoolingCurve curve;
    if (record_cooling_curve(session, options, curve, std::cout) != 0) return kExitFailure;
    CoolingAnalysisOptions analysis_options;
    CoolingAnalysis analysis = analyse_cooling(curve, analysis_options);
    if (analysis.fit_status == 0) {
        std::cout << "  hot resistance at switch-off " << shown(analysis.r0);
        if (analysis.rise_status == 0) {
            std::cout << ", winding " << celsius(analysis.winding_celsius, 1, output_symbols());
        }
        std::cout << "\n";
    }
    CoolingRecord record{.identity = session.identity(),
                         .date = local_date_now(),
                         .curve = curve,
                         .analysis = analysis,
                         .options = analysis_options};
    CoolingFiles files =
        write_cooling_files(record, "demo_cooling_curve.csv", "demo_cooling_curve.svg");
    if (files.svg.empty()) return kExitFailure;
    std::cout << "  plot written to " << files.svg << "\n";
    return 0;
}

int run_demo(Session& session) {
    std::cout << "tovrin demo: " << session.where() << "\n";
    int exit_status = 0;
    title(1, "open and identify");
    if (!open_or_report(session, exit_status)) return exit_status;
    std::cout << "  instrumentID " << session.id() << ": " << session.identity() << "\n";
    title(2, "status registers");
    if (show_status(session) != 0) return kExitFailure;
    title(3, "configured measurement");
    MeasurementSettings settings;
    settings.range = "2m";
    settings.resolution = "high";
    if (measure(session, settings, 3) != 0) return kExitFailure;
    title(4, "a device error is reported");
    if (over_range(session) != 0) return kExitFailure;
    title(5, "temperature correction");
    if (correction(session) != 0) return kExitFailure;
    std::string nominal = shown(kDemoPartOhm);
    title(6, ("sorting run, tolerance +-1 % around " + nominal).c_str());
    SortingOptions sorting;
    sorting.nominal = kDemoPartOhm;
    sorting.parts = 8;
    if (run_sorting(session, sorting, std::cout) != 0) return kExitFailure;
    tovrin_comp_limit(session.id(), 0, 0, 0.0, 0.0, 0.0, 0);
    set_part(session, kDemoPartOhm);
    title(7, "cooling curve");
    if (cooling(session) != 0) return kExitFailure;
    title(8, "local and close");
    if (int status = tovrin_local_gpib(session.id()); status != 0 && !session.serial()) {
        return report_failure(session, "go to local", status);
    }
    std::cout << "  done\n";
    return kExitSuccess;
}

}  // namespace

void add_demo_command(CLI::App& app, Subcommands& commands) {
    commands.push_back(
        {app.add_subcommand("demo", "an end-to-end session against the simulated meter"),
         [](Session& session) { return run_demo(session); }, true});
}

}  // namespace tovrin::cli
