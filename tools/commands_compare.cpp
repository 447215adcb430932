// tovrin compare: load the tolerance (or classification) comparator, measure
// a batch of parts, print each part's class and the counters.
#include <iomanip>
#include <iostream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "command_registry.h"
#include "commands_basic.h"
#include "measurement_setup.h"
#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct CompareOptions {
    MeasurementSettings settings;
    double nominal = 1.0e-3;
    double lower = -1.0;
    double upper = 1.0;
    bool percent = true;
    std::vector<double> classes;  // eight limits: classification comparator
    int parts = 10;
    double spread = 2.0;  // with --sim: parts spread +-spread % around nominal
    bool bar = false;
};

// The meter's counters: tolerance below, inside, above, total; classes
// below limit 1, between limits 1..8, above limit 8, total.
const char* const kToleranceClasses[] = {"below lower limit", "pass", "above upper limit"};

std::string class_name(bool classification, int index) {
    if (!classification) return index < 3 ? kToleranceClasses[index] : "?";
    if (index == 0) return "class 0 (below limit 1)";
    if (index == 8) return "class 8 (above limit 8)";
    return "class " + std::to_string(index) + " (limit " + std::to_string(index) + " to " +
           std::to_string(index + 1) + ")";
}

// A repeatable spread of simulated parts: a small linear congruential walk
// over [-1, 1].
double next_offset(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 20001u) / 10000.0 - 1.0;
}

int read_counters(Session& session, bool classification, std::vector<int>& counters) {
    counters.assign(classification ? 10 : 4, 0);
    int status = classification ? tovrin_get_class_comp_data(session.id(), counters.data())
                                : tovrin_get_comp_data(session.id(), counters.data());
    if (status != 0) report_failure("reading the counters", status);
    return status;
}

int load_limits(Session& session, const CompareOptions& options, bool classification) {
    int unit = options.percent ? 1 : 0;
    int status = classification
                     ? tovrin_class_comp_limit(session.id(), 1, options.bar ? 1 : 0,
                                               options.classes.data(), options.nominal, unit)
                     : tovrin_comp_limit(session.id(), 1, options.bar ? 1 : 0, options.lower,
                                         options.upper, options.nominal, unit);
    if (status != 0) return report_failure("loading the limits", status);
    status =
        classification ? tovrin_class_comp_reset(session.id()) : tovrin_comp_reset(session.id());
    if (status != 0) return report_failure("resetting the counters", status);
    return 0;
}

int run_compare(Session& session, const CompareOptions& options) {
    bool classification = !options.classes.empty();
    if (classification && options.classes.size() != tovrin_MAX_BINN_LIMIT) {
        std::cerr << "tovrin: --classes takes exactly 8 limits\n";
        return 1;
    }
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    if (apply_measurement_settings(session, options.settings) != 0) return 1;
    if (load_limits(session, options, classification) != 0) return 1;

    std::vector<int> before;
    if (read_counters(session, classification, before) != 0) return 1;
    unsigned seed = 2026;
    for (int part = 1; part <= options.parts; ++part) {
        if (session.sim() != nullptr) {
            double ohm = options.nominal * (1.0 + options.spread / 100.0 * next_offset(seed));
            session.sim()->set_resistance(session.options().gpib_address, ohm);
        }
        Reading reading;
        if (take_reading(session, false, reading) != 0) return 1;
        std::vector<int> after;
        if (read_counters(session, classification, after) != 0) return 1;
        std::string sorted = "not sorted";
        for (std::size_t i = 0; i + 1 < after.size(); ++i) {
            if (after[i] > before[i]) sorted = class_name(classification, static_cast<int>(i));
        }
        std::cout << "part " << std::setw(3) << part << ": " << std::setprecision(7)
                  << reading.value << " " << reading.unit << "  -> " << sorted << "\n";
        before = after;
    }
    int sum = std::accumulate(before.begin(), before.end() - 1, 0);
    std::cout << "counters:";
    for (int counter : before) std::cout << " " << counter;
    std::cout << "\n"
              << (sum == before.back() ? "the counters add up: " : "the counters do NOT add up: ")
              << sum << " sorted, " << before.back() << " counted\n";
    return sum == before.back() ? 0 : 1;
}

}  // namespace

void add_compare_command(CLI::App& app, Subcommands& commands) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* compare = app.add_subcommand(
        "compare", "sort a batch of parts with the tolerance or classification comparator");
    add_measurement_options(*compare, options->settings);
    compare->add_option("--nominal", options->nominal, "nominal resistance in ohms")
        ->capture_default_str();
    compare->add_option("--lower", options->lower, "lower limit")->capture_default_str();
    compare->add_option("--upper", options->upper, "upper limit")->capture_default_str();
    compare->add_flag("--percent,!--absolute", options->percent,
                      "limits in percent of the nominal (default) or in ohms");
    compare
        ->add_option("--classes", options->classes,
                     "eight classification limits (comma separated) instead of lower/upper")
        ->delimiter(',');
    compare->add_option("--parts", options->parts, "parts to measure")->check(CLI::PositiveNumber);
    compare
        ->add_option("--spread", options->spread,
                     "with --sim: simulated parts spread +- this many percent around the nominal")
        ->capture_default_str();
    compare->add_flag("--bar", options->bar, "bar display on the meter");
    commands.push_back(
        {compare, [options](Session& session) { return run_compare(session, *options); }});
}

}  // namespace tovrin::cli
