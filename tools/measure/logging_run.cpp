/*
 * Takes the readings of a run one after another and finishes the run with a summary and a plot.
 * LoggingOptions::plan turns the options into a plan, check_logging_options refuses combinations
 * that make no sense, run_logging loops over the schedule, and end_logging writes what the loop
 * gathered. The loop does not know how a reading is made: the caller's function does that and
 * returns a status. Whatever ends the loop, its result still holds the readings taken before, so
 * the caller can end the log in the same way each time.
 */
#include "measure/logging_run.h"

#include <chrono>
#include <iostream>

#include "connection/interruption.h"
#include "measure/trend_plot.h"
#include "output/number_text.h"
#include "output/output_files.h"
#include "output/time_stamp.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so setting the system clock during a run moves neither the schedule nor
// the elapsed times; only the written time stamps follow the system clock.
double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// An option left at 0 becomes an empty field of the plan, so later code asks whether a limit is
// set and not what 0 means.
LogPlan LoggingOptions::plan(int count) const {
    LogPlan plan;
    if (count > 0) plan.count = count;
    if (duration_s > 0.0) plan.duration_s = duration_s;
    if (interval_s > 0.0) plan.interval_s = interval_s;
    plan.continuous = continuous;
    // Nothing that says how long: the one reading of a plain measurement.
    if (!plan.count && !plan.duration_s && !plan.continuous) plan.count = 1;
    return plan;
}

std::string check_logging_options(const LoggingOptions& options, const LogPlan& plan) {
    // Catches --interval given alone, since plan() then fills in a count of 1, and likewise
    // --interval with --count 1: a single reading has nothing to pace.
    if (options.interval_s > 0.0 && plan.count == 1 && !plan.duration_s && !plan.continuous) {
        return "--interval " + number_text(options.interval_s) +
               " paces a run: say how long it lasts with --count, --duration or --continuous";
    }
    bool readings_to_stdout = is_standard_output(options.output_path);
    if (is_standard_output(options.svg_path) && readings_to_stdout) {
        return "--svg -: the readings go to the standard output already; name a file for them "
               "with -o or for the plot with --svg";
    }
    return {};
}

LoggingResult run_logging(const LogPlan& plan, ReadingLog* log, bool keep_trend,
                          const TakeLoggedReading& take) {
    LoggingResult result;
    result.started = iso_8601(std::chrono::system_clock::now());
    const Clock::time_point start = Clock::now();
    ReadingSchedule schedule(plan);
    StatisticsGatherer statistics;
    int taken = 0;
    bool warned_late = false;
    for (;;) {
        // The schedule decides from the readings taken and the time gone by; an empty answer means
        // that the plan is fulfilled.
        std::optional<double> next = schedule.next_start(taken, seconds_since(start));
        if (!next) break;
        // Said once per run, however many starts are dropped; the summary carries the full number.
        if (schedule.skipped() > 0 && !warned_late) {
            std::cerr << "tovrin: a reading took longer than --interval "
                      << number_text(*plan.interval_s)
                      << " s: the next starts at once, the starts it missed are dropped\n";
            warned_late = true;
        }
        // The schedule counts seconds from the start, while the wait needs a point on the steady
        // clock: 2.5 becomes start plus 2.5 s.
        auto due = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(*next));
        if (!sleep_unless_interrupted(due) || interrupted()) {
            result.summary.interrupted = true;
            break;
        }
        Reading reading;
        std::string label;
        int status = take(taken + 1, reading, label);
        // A measurement stopped by Ctrl-C counts as an interruption and leaves failure at 0, so it
        // is not taken for an error.
        if (status == TOVRIN_ERR_MEAS_STOPPED) {
            result.summary.interrupted = true;
            break;
        }
        if (status != 0) {
            result.failure = status;
            break;
        }
        // The tool's clock when the value came in.
        LoggedReading logged{.index = taken + 1,
                             .time = iso_8601(std::chrono::system_clock::now()),
                             .elapsed_s = seconds_since(start),
                             .reading = reading,
                             .label = label};
        // Counted only after a successful take, so a stopped or failed reading is in neither the
        // count nor the statistics, and the indexes have no gaps.
        ++taken;
        if (log != nullptr) log->write(logged);
        statistics.add(logged.index, reading.value, reading.unit);
        // Kept only for a plot; otherwise a continuous run would use more and more memory.
        if (keep_trend) {
            result.elapsed_s.push_back(logged.elapsed_s);
            result.values.push_back(reading.value);
        }
        // Tested after the statistics, so the reading whose writing failed still counts as taken.
        if (log != nullptr && !log->good()) {
            std::cerr << "tovrin: writing the readings failed after reading " << logged.index
                      << "\n";
            result.write_failed = true;
            break;
        }
        // Here the reading had already come in when Ctrl-C was noticed, so it is kept and written
        // before the run ends.
        if (interrupted()) {
            result.summary.interrupted = true;
            break;
        }
    }
    result.summary.statistics = statistics.result();
    result.summary.taken = taken;
    result.summary.elapsed_s = seconds_since(start);
    result.summary.skipped = schedule.skipped();
    return result;
}

// The ending comes by value, so adding to its legend below leaves the caller's copy alone.
bool end_logging(ReadingLog& log, const LoggingOptions& options, const LogLayout& layout,
                 const LoggingResult& result, LogEnding ending) {
    const bool to_file = !is_standard_output(options.output_path);
    // With the plot on the standard output, the words go to stderr.
    std::ostream& notes = is_standard_output(options.svg_path) ? std::cerr : std::cout;
    if (ending.summary) {
        log.end(result.summary, ending.more_lines, ending.more_fields);
        if (to_file) {
            // The file keeps its own format; the copy switched to text is for the screen, so a CSV
            // or JSON log still ends in a readable summary there.
            LogLayout shown = layout;
            shown.format = LogFormat::Text;
            for (const std::string& line : summary_lines(result.summary, shown, false)) {
                notes << line << "\n";
            }
            for (const std::string& line : ending.more_lines) notes << line << "\n";
        }
    }
    if (to_file) notes << "wrote " << options.output_path << "\n";
    bool written = true;
    // A run without readings gets no plot, and that is not a failure: written stays true.
    if (!options.svg_path.empty() && result.summary.taken > 0) {
        ending.legend.push_back({"started", result.started});
        std::string path =
            write_or_rescue(options.svg_path, trend_plot_svg({.title = ending.plot_title,
                                                              .elapsed_s = result.elapsed_s,
                                                              .values = result.values,
                                                              .summary = result.summary,
                                                              .layout = layout,
                                                              .setup = ending.legend}));
        // An empty path means that the plot was not written. The note names the path that came
        // back, not the one asked for.
        written = !path.empty();
        if (written && !is_standard_output(path)) notes << "wrote " << path << "\n";
    }
    std::cout.flush();
    return written;
}

}  // namespace tovrin::cli
