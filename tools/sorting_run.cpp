#include "sorting_run.h"

#include <iomanip>
#include <iostream>
#include <numeric>
#include <string>

#include "measurement_setup.h"
#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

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

int load_limits(Session& session, const SortingOptions& options, bool classification) {
    int unit = options.percent ? 1 : 0;
    int bar = options.bar ? 1 : 0;
    int status = classification
                     ? tovrin_class_comp_limit(session.id(), 1, bar, options.classes.data(),
                                               options.nominal, unit)
                     : tovrin_comp_limit(session.id(), 1, bar, options.lower, options.upper,
                                         options.nominal, unit);
    if (status != 0) return report_failure("loading the limits", status);
    status =
        classification ? tovrin_class_comp_reset(session.id()) : tovrin_comp_reset(session.id());
    if (status != 0) return report_failure("resetting the counters", status);
    return 0;
}

}  // namespace

int run_sorting(Session& session, const SortingOptions& options, std::ostream& out) {
    bool classification = !options.classes.empty();
    if (classification && options.classes.size() != tovrin_MAX_BINN_LIMIT) {
        std::cerr << "tovrin: the classification comparator takes exactly 8 limits\n";
        return 1;
    }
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
        out << "  part " << std::setw(3) << part << ": " << std::setprecision(7) << reading.value
            << " " << reading.unit << "  -> " << sorted << "\n";
        before = after;
    }
    int sum = std::accumulate(before.begin(), before.end() - 1, 0);
    out << "  counters:";
    for (int counter : before) out << " " << counter;
    out << "\n  "
        << (sum == before.back() ? "the counters add up: " : "the counters do NOT add up: ") << sum
        << " sorted, " << before.back() << " counted\n";
    return sum == before.back() ? 0 : 1;
}

}  // namespace tovrin::cli
