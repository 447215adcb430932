// tovrin compare: load the tolerance (or classification) comparator, measure
// a batch of parts, print each part's class and the counters.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "compare/sorting_run.h"
#include "measure/measurement_arguments.h"
#include "measure/measurement_setup.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/output_files.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct CompareOptions {
    MeasurementSettings settings;
    OutputOptions output;
    SortingOptions sorting;
};

int run_compare(Session& session, CompareOptions& options) {
    const LogPlan plan = sorting_plan(options.sorting);
    if (std::string wrong = check_logging_options(options.sorting.logging, plan); !wrong.empty()) {
        std::cerr << "tovrin: " << wrong << "\n";
        return kExitUsage;
    }
    for (const std::string& path :
         {options.sorting.logging.output_path, options.sorting.logging.svg_path}) {
        std::string error;
        if (!path.empty() && !check_writable(path, error)) {
            std::cerr << "tovrin: " << error << "\n";
            return kExitUsage;
        }
    }
    session.set_default_timeout(kLoggingBusTimeout);
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (apply_measurement_settings(session, options.settings) != 0) return kExitFailure;
    options.sorting.style = options.output.style();
    options.sorting.digits = reading_digits(options.settings);
    options.sorting.settings = &options.settings;
    return run_sorting(session, options.sorting, std::cout);
}

}  // namespace

void add_compare_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<CompareOptions>();
    SortingOptions& sorting = options->sorting;
    CLI::App* compare = app.add_subcommand(
        "compare", "sort a batch of parts with the tolerance or classification comparator");
    add_measurement_options(*compare, options->settings);
    compare->add_option("--nominal", sorting.nominal, "nominal resistance in ohms")
        ->type_name("OHM")
        ->transform(finite_real())
        ->capture_default_str();
    compare->add_option("--lower", sorting.lower, "lower limit")
        ->type_name("LIMIT")
        ->transform(finite_real())
        ->capture_default_str();
    compare->add_option("--upper", sorting.upper, "upper limit")
        ->type_name("LIMIT")
        ->transform(finite_real())
        ->capture_default_str();
    // Two flags, one setting: each says what it does.
    CLI::Option* percent = compare->add_flag_callback(
        "--percent", [&sorting] { sorting.percent = true; },
        "limits in percent of the nominal, the default");
    CLI::Option* absolute = compare->add_flag_callback(
        "--absolute", [&sorting] { sorting.percent = false; }, "limits in ohms");
    percent->excludes(absolute);
    absolute->excludes(percent);
    compare
        ->add_option("--classes", sorting.classes,
                     "eight classification limits, comma separated, instead of --lower and --upper")
        ->type_name("LIMITS")
        ->delimiter(',')
        ->expected(tovrin_MAX_BINN_LIMIT)
        ->transform(finite_real());
    CLI::Option* parts =
        compare
            ->add_option("--parts", sorting.parts,
                         "parts to measure; " + std::to_string(kDefaultParts) +
                             " unless --duration or --continuous says how long")
            ->type_name("N")
            ->transform(int_at_least(1));
    add_logging_options(*compare, sorting.logging, parts);
    compare
        ->add_option("--spread", sorting.spread,
                     "with --sim: simulated parts spread +- this many percent around the nominal")
        ->type_name("PERCENT")
        ->transform(real_range(0.0, 100.0))
        ->capture_default_str();
    compare->add_flag("--bar", sorting.bar, "bar display on the meter");
    add_output_options(*compare, options->output, sorting.logging);
    commands.push_back(
        {.app = compare,
         .run = [options](Session& session) { return run_compare(session, *options); },
         .needs_simulator = false,
         .handles_interruption = true});
}

}  // namespace tovrin::cli
