// A logging run, shared by `tovrin measure` and `tovrin compare`: readings
// on the schedule of --interval, --count, --duration or --continuous, each
// written with its time as it comes (output/reading_log.h), a summary at
// the end, and on request the trend as an SVG plot. Ctrl-C ends the run
// like its end: what was read is written and summed up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "measure/reading_schedule.h"
#include "output/reading_log.h"

namespace tovrin::cli {

// The options of a run besides its count (measure's --count, compare's
// --parts). 0 and empty mean not given.
struct LoggingOptions {
    double interval_s = 0.0;
    double duration_s = 0.0;
    bool continuous = false;
    bool csv = false;
    std::string output_path = "-";  // the readings: a file, or "-" for stdout
    std::string svg_path;           // the trend plot
    LogPlan plan(int count) const;
};

// One reading of the run, numbered from 1: 0 with the reading (and the
// label of the log's last column), TOVRIN_ERR_MEAS_STOPPED when an
// interruption ended it, or the failure's status (reported already).
using TakeLoggedReading = std::function<int(int index, Reading& reading, std::string& label)>;

struct LoggingResult {
    LogSummary summary;
    int failure = 0;                // the status that ended the run, 0 for none
    bool write_failed = false;      // the log's stream failed (reported)
    std::string started;            // ISO 8601
    std::vector<double> elapsed_s;  // the trend, when a plot was asked for
    std::vector<double> values;
};

// Runs the plan, writing each reading into log as it comes (null: take
// shows it itself); the summary is the caller's to write (it may add lines
// of its own).
LoggingResult run_logging(const LogPlan& plan, ReadingLog* log, bool keep_trend,
                          const TakeLoggedReading& take);

// How a run ends: the summary with the caller's lines (text, CSV) or
// fields (JSON) after it, and the plot.
struct LogEnding {
    std::string plot_title;  // "Resistance over time"
    SetupLines legend;       // the plot's set-up lines
    std::vector<std::string> more_lines;
    JsonObject more_fields;
    bool summary = true;  // false: the one reading of a plain measure
};

// Writes the summary into log and, when the log goes into a file, as text
// on the standard output too, with "wrote FILE"; then the plot, when asked
// for. False when the plot could not be written (said on stderr).
bool end_logging(ReadingLog& log, const LoggingOptions& options, const LogLayout& layout,
                 const LoggingResult& result, LogEnding ending);

// The checks of a run's options that CLI11 cannot make alone; empty when
// they hold, else what is wrong (a usage error).
std::string check_logging_options(const LoggingOptions& options, const LogPlan& plan);

}  // namespace tovrin::cli
