// tovrin compare: load the tolerance (or classification) comparator, measure
// a batch of parts, print each part's class and the counters.
#include <iostream>
#include <memory>

#include "command_registry.h"
#include "commands_basic.h"
#include "measurement_setup.h"
#include "sorting_run.h"

namespace tovrin::cli {

namespace {

struct CompareOptions {
    MeasurementSettings settings;
    SortingOptions sorting;
};

int run_compare(Session& session, const CompareOptions& options) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (apply_measurement_settings(session, options.settings) != 0) return 1;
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
        ->capture_default_str();
    compare->add_option("--lower", sorting.lower, "lower limit")->capture_default_str();
    compare->add_option("--upper", sorting.upper, "upper limit")->capture_default_str();
    compare->add_flag("--percent,!--absolute", sorting.percent,
                      "limits in percent of the nominal (default) or in ohms");
    compare
        ->add_option("--classes", sorting.classes,
                     "eight classification limits (comma separated) instead of lower/upper")
        ->delimiter(',');
    compare->add_option("--parts", sorting.parts, "parts to measure")->check(CLI::PositiveNumber);
    compare
        ->add_option("--spread", sorting.spread,
                     "with --sim: simulated parts spread +- this many percent around the nominal")
        ->capture_default_str();
    compare->add_flag("--bar", sorting.bar, "bar display on the meter");
    commands.push_back(
        {compare, [options](Session& session) { return run_compare(session, *options); }});
}

}  // namespace tovrin::cli
