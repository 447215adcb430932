/*
 * Sorts a batch of parts with the meter's own comparator and works out each part's class by
 * comparing the counters before and after its reading. Limits are loaded and the counters reset
 * first, then a baseline is read; the logging loop calls back for each part, and every successful
 * part's counters become the baseline for the next. A non-empty list of class limits selects the
 * classification comparator throughout, otherwise the tolerance comparator is used. The last
 * counters read feed both the closing lines and the exit status.
 */
#include "compare/sorting_run.h"

#include <fstream>
#include <iostream>
#include <numeric>
#include <string>

#include "connection/interruption.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/json_text.h"
#include "output/number_text.h"
#include "output/output_files.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The meter's counters: tolerance below, inside, above, total; classes
// below limit 1, between limits 1..8, above limit 8, total.
const char* const kToleranceClasses[] = {"below lower limit", "pass", "above upper limit"};
const char* const kToleranceCounters[] = {"below", "pass", "above", "total"};

// Labels one part from the index of the counter that moved. With classification, index 3 gives
// "class 3 (limit 3 to 4)", while 0 and 8 are open-ended and have only one limit to name.
std::string class_name(bool classification, int index) {
    if (!classification) return index < 3 ? kToleranceClasses[index] : "?";
    if (index == 0) return "class 0 (below limit 1)";
    if (index == 8) return "class 8 (above limit 8)";
    return "class " + std::to_string(index) + " (limit " + std::to_string(index) + " to " +
           std::to_string(index + 1) + ")";
}

// "below", "pass", ... or "class 0" .. "class 8", then "total".
std::string counter_name(bool classification, std::size_t index, std::size_t count) {
    // The total sits last in both layouts: index 3 of 4 for tolerance, index 9 of 10 for
    // classification.
    if (index + 1 == count) return "total";
    if (!classification) return kToleranceCounters[index];
    return "class " + std::to_string(index);
}

// A repeatable spread of simulated parts: a small linear congruential walk
// over [-1, 1].
double next_offset(unsigned& seed) {
    // Unsigned arithmetic wraps on overflow, which the generator relies on. The caller's seed is
    // advanced in place, so each call continues the walk.
    seed = seed * 1103515245u + 12345u;
    // The low 8 bits are dropped because they repeat quickly in such a generator. The remainder
    // 0..20000 maps to -1.0..1.0 in steps of 0.0001; seed 2026 first gives remainder 15890, hence
    // 0.589.
    return static_cast<double>((seed >> 8) % 20001u) / 10000.0 - 1.0;
}

// The vector is sized before the call because the driver fills a plain array: 10 counters for
// classification, 4 for tolerance. A failure is reported here, so callers just pass the status on.
int read_counters(Session& session, bool classification, std::vector<int>& counters) {
    counters.assign(classification ? 10 : 4, 0);
    int status = classification ? tovrin_get_class_comp_data(session.id(), counters.data())
                                : tovrin_get_comp_data(session.id(), counters.data());
    if (status != 0) report_failure(session, "reading the counters", status);
    return status;
}

// With classification, lower and upper are not used, and options.classes must hold the eight
// limits since only its data pointer is passed.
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

LogFormat format_of(const SortingOptions& options) {
    if (options.logging.csv) return LogFormat::Csv;
    switch (options.style) {
        case OutputStyle::Json:
            return LogFormat::Json;
        case OutputStyle::Raw:
            return LogFormat::Raw;
        default:
            return LogFormat::Text;
    }
}

// "counters: below 1, pass 1, above 3, total 5" and whether they add up,
// as lines after the summary and as its JSON fields.
void add_counters(LogEnding& ending, bool classification, const std::vector<int>& counters) {
    // The last element is the total and stays out of the sum: 1, 1, 3, 5 gives 1 + 1 + 3 = 5,
    // which adds up. The vector must not be empty; read_counters sizes it.
    int sum = std::accumulate(counters.begin(), counters.end() - 1, 0);
    bool add_up = sum == counters.back();
    JsonObject totals;
    std::string line = "  counters:";
    for (std::size_t i = 0; i < counters.size(); ++i) {
        std::string name = counter_name(classification, i, counters.size());
        totals.integer(name, counters[i]);
        line += (i == 0 ? " " : ", ") + name + " " + std::to_string(counters[i]);
    }
    ending.more_fields.raw("counters", totals.str()).boolean("add_up", add_up);
    ending.more_lines.push_back(line);
    ending.more_lines.push_back(
        std::string("  ") + (add_up ? "the counters add up: " : "the counters do NOT add up: ") +
        std::to_string(sum) + " sorted, " + std::to_string(counters.back()) + " counted");
}

SetupLines setup_lines(const Session& session, const SortingOptions& options, bool classification) {
    SetupLines lines{{"identity", session.identity()},
                     {"where", session.where()},
                     {"nominal", number_text(options.nominal) + " OHM"}};
    std::string unit = options.percent ? " %" : " OHM";
    if (classification) {
        std::string limits;
        for (double limit : options.classes) {
            limits += (limits.empty() ? "" : ", ") + number_text(limit);
        }
        lines.push_back({"class limits", limits + unit});
    } else {
        lines.push_back({"lower limit", number_text(options.lower) + unit});
        lines.push_back({"upper limit", number_text(options.upper) + unit});
    }
    return lines;
}

}  // namespace

LogPlan sorting_plan(const SortingOptions& options) {
    const LoggingOptions& logging = options.logging;
    // With parts at 0 and a duration of 60 s, the plan receives 0 parts and the duration sets the
    // end; with none of the three given it receives 10.
    bool bounded = options.parts > 0 || logging.duration_s > 0.0 || logging.continuous;
    return logging.plan(bounded ? options.parts : kDefaultParts);
}

int run_sorting(Session& session, const SortingOptions& options, std::ostream& out) {
    bool classification = !options.classes.empty();
    if (load_limits(session, options, classification) != 0) return kExitFailure;
    std::vector<int> before;
    // The baseline is read from the meter instead of being assumed zero after the reset, so the
    // first part is compared with real counts.
    if (read_counters(session, classification, before) != 0) return kExitFailure;

    // Declared at function level because log_out may point to it; it has to outlive the log and
    // end_logging.
    std::ofstream file;
    std::string error;
    std::ostream* log_out = is_standard_output(options.logging.output_path)
                                ? &out
                                : open_running_output(options.logging.output_path, file, error);
    if (log_out == nullptr) {
        std::cerr << "tovrin: " << error << "\n";
        return kExitFailure;
    }
    LogLayout layout{.format = format_of(options),
                     .index_name = "part",
                     .label_name = "class",
                     .digits = options.digits,
                     .symbols = output_symbols(),
                     .with_index_in_text = true};
    ReadingLog log(*log_out, layout);
    log.begin("sorting run", setup_lines(session, options, classification));
    const LogPlan plan = sorting_plan(options);
    // A fixed seed makes every simulated run measure the same sequence of parts.
    unsigned seed = 2026;
    LoggingResult result = run_logging(
        plan, &log, !options.logging.svg_path.empty(),
        [&](int, Reading& reading, std::string& sorted) {
            if (session.sim() != nullptr) {
                // With the default nominal and spread, the first offset 0.589 gives 0.001 * (1 +
                // 0.02 * 0.589) = 0.00101178 ohm, 1.178 % high and so beyond the default upper
                // limit of 1 %.
                double ohm = options.nominal * (1.0 + options.spread / 100.0 * next_offset(seed));
                session.sim()->set_resistance(ohm);
            }
            // The reading must come before the counters, since it is what makes one of them move.
            // A non-zero status goes back to run_logging and leaves the baseline at the last
            // complete part.
            if (int status = take_reading(session, false, reading, options.settings); status != 0) {
                return status;
            }
            std::vector<int> after;
            if (int status = read_counters(session, classification, after); status != 0) {
                return status;
            }
            sorted = "not sorted";
            // The total is skipped because it is no class. Going from 1, 1, 2, 4 to 1, 1, 3, 5
            // raises index 2, "above upper limit"; if no class counter rises, the part stays "not
            // sorted".
            for (std::size_t i = 0; i + 1 < after.size(); ++i) {
                if (after[i] > before[i]) sorted = class_name(classification, static_cast<int>(i));
            }
            before = after;
            return 0;
        });
    LogEnding ending{.plot_title = "Parts sorted",
                     .legend = {{"identity", session.identity()}},
                     .more_lines = {},
                     .more_fields = {},
                     .summary = true};
    // By now before holds the counters of the last complete part, or the initial baseline if there
    // was none.
    add_counters(ending, classification, before);
    bool plot_written = end_logging(log, options.logging, layout, result, std::move(ending));
    // Tested first, so an interrupted run returns the interruption's status even if a failed
    // reading or an unwritten plot came with it.
    if (result.summary.interrupted) return interrupted_exit_status();
    if (result.failure != 0 || result.write_failed || !plot_written) return kExitFailure;
    int sum = std::accumulate(before.begin(), before.end() - 1, 0);
    return sum == before.back() ? kExitSuccess : kExitFailure;
}

}  // namespace tovrin::cli
