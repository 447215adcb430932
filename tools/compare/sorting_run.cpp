#include "compare/sorting_run.h"

#include <iomanip>
#include <iostream>
#include <numeric>
#include <string>

#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/json_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The meter's counters: tolerance below, inside, above, total; classes
// below limit 1, between limits 1..8, above limit 8, total.
const char* const kToleranceClasses[] = {"below lower limit", "pass", "above upper limit"};
const char* const kToleranceCounters[] = {"below", "pass", "above", "total"};

std::string class_name(bool classification, int index) {
    if (!classification) return index < 3 ? kToleranceClasses[index] : "?";
    if (index == 0) return "class 0 (below limit 1)";
    if (index == 8) return "class 8 (above limit 8)";
    return "class " + std::to_string(index) + " (limit " + std::to_string(index) + " to " +
           std::to_string(index + 1) + ")";
}

// "below", "pass", ... or "class 0" .. "class 8", then "total".
std::string counter_name(bool classification, std::size_t index, std::size_t count) {
    if (index + 1 == count) return "total";
    if (!classification) return kToleranceCounters[index];
    return "class " + std::to_string(index);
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
    if (status != 0) report_failure(session, "reading the counters", status);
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
    if (status != 0) return report_failure(session, "loading the limits", status);
    status =
        classification ? tovrin_class_comp_reset(session.id()) : tovrin_comp_reset(session.id());
    if (status != 0) return report_failure(session, "resetting the counters", status);
    return 0;
}

void print_part(const SortingOptions& options, int part, const Reading& reading,
                const std::string& sorted, std::ostream& out) {
    if (options.style == OutputStyle::Json) {
        JsonObject line;
        line.integer("part", part);
        out << add_reading(line, reading).text("class", sorted).str() << "\n";
        return;
    }
    out << "  part " << std::setw(3) << part << ": "
        << reading_text(reading, options.style, options.digits) << "  -> " << sorted << "\n";
}

// "below 1, pass 1, above 3, total 5" and whether they add up.
void print_counters(const SortingOptions& options, bool classification,
                    const std::vector<int>& counters, std::ostream& out) {
    int sum = std::accumulate(counters.begin(), counters.end() - 1, 0);
    bool add_up = sum == counters.back();
    if (options.style == OutputStyle::Json) {
        JsonObject totals;
        for (std::size_t i = 0; i < counters.size(); ++i) {
            totals.integer(counter_name(classification, i, counters.size()), counters[i]);
        }
        JsonObject line;
        out << line.raw("counters", totals.str()).boolean("add_up", add_up).str() << "\n";
        return;
    }
    out << "  counters:";
    for (std::size_t i = 0; i < counters.size(); ++i) {
        out << (i == 0 ? " " : ", ") << counter_name(classification, i, counters.size()) << " "
            << counters[i];
    }
    out << "\n  " << (add_up ? "the counters add up: " : "the counters do NOT add up: ") << sum
        << " sorted, " << counters.back() << " counted\n";
}

}  // namespace

int run_sorting(Session& session, const SortingOptions& options, std::ostream& out) {
    bool classification = !options.classes.empty();
    if (load_limits(session, options, classification) != 0) return kExitFailure;
    std::vector<int> before;
    if (read_counters(session, classification, before) != 0) return kExitFailure;
    unsigned seed = 2026;
    for (int part = 1; part <= options.parts; ++part) {
        if (session.sim() != nullptr) {
            double ohm = options.nominal * (1.0 + options.spread / 100.0 * next_offset(seed));
            session.sim()->set_resistance(ohm);
        }
        Reading reading;
        if (take_reading(session, false, reading, options.settings) != 0) return kExitFailure;
        std::vector<int> after;
        if (read_counters(session, classification, after) != 0) return kExitFailure;
        std::string sorted = "not sorted";
        for (std::size_t i = 0; i + 1 < after.size(); ++i) {
            if (after[i] > before[i]) sorted = class_name(classification, static_cast<int>(i));
        }
        print_part(options, part, reading, sorted, out);
        before = after;
    }
    print_counters(options, classification, before, out);
    int sum = std::accumulate(before.begin(), before.end() - 1, 0);
    return sum == before.back() ? kExitSuccess : kExitFailure;
}

}  // namespace tovrin::cli
