// tovrin cool: prepare and run a cooling-curve recording, read the curve
// back and write it as CSV and as an SVG plot of resistance over time.
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command_registry.h"
#include "commands_basic.h"
#include "cooling_recording.h"
#include "status_report.h"
#include "svg_plot.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

int write_outputs(const CoolingCurve& curve, const std::string& csv_path,
                  const std::string& svg_path) {
    std::ofstream csv(csv_path);
    csv << "time_s,value,unit\n" << std::setprecision(10);
    for (std::size_t i = 0; i < curve.times.size(); ++i) {
        csv << curve.times[i] << "," << curve.values[i] << "," << curve.unit << "\n";
    }
    if (!csv) {
        std::cerr << "tovrin: cannot write " << csv_path << "\n";
        return 1;
    }
    std::ofstream svg(svg_path);
    svg << plot_svg(curve.times, curve.values,
                    {"Cooling curve (" + std::to_string(curve.times.size()) + " points)",
                     "time in s", "resistance in " + curve.unit});
    if (!svg) {
        std::cerr << "tovrin: cannot write " << svg_path << "\n";
        return 1;
    }
    std::cout << "wrote " << csv_path << " and " << svg_path << "\n";
    return 0;
}

int run_cool(Session& session, const CoolingOptions& options, const std::string& csv_path,
             const std::string& svg_path) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    CoolingCurve curve;
    if (record_cooling_curve(session, options, curve, std::cout) != 0) return 1;
    return write_outputs(curve, csv_path, svg_path);
}

}  // namespace

void add_cool_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<CoolingOptions>();
    auto csv_path = std::make_shared<std::string>("cooling_curve.csv");
    auto svg_path = std::make_shared<std::string>("cooling_curve.svg");
    CLI::App* cool = app.add_subcommand("cool", "record a cooling curve, write it as CSV and SVG");
    cool->add_option("--delay", options->delay_s, "delay before sampling starts, in s")
        ->capture_default_str();
    cool->add_option("--duration", options->duration_s,
                     "how long to record, in s of the meter's time")
        ->capture_default_str();
    cool->add_option("--cold-resistance", options->cold_resistance_ohm,
                     "enter the cold resistance in ohms instead of measuring it");
    cool->add_option("--t1", options->t1_celsius,
                     "enter temperature 1 in CEL instead of measuring it");
    cool->add_option("--t2", options->t2_celsius,
                     "enter temperature 2 in CEL instead of measuring it");
    cool->add_option("--max-points", options->max_points, "most records read back")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cool->add_option("--time-scale", options->time_scale,
                     "with --sim: the simulated meter's clock runs this much faster")
        ->capture_default_str();
    cool->add_option("--csv", *csv_path, "CSV output file")->capture_default_str();
    cool->add_option("--svg", *svg_path, "SVG output file")->capture_default_str();
    commands.push_back({cool, [options, csv_path, svg_path](Session& session) {
                            return run_cool(session, *options, *csv_path, *svg_path);
                        }});
}

}  // namespace tovrin::cli
