// A sorting run with the driver's comparator functions: load the tolerance
// (or classification) comparator, reset its counters, measure a batch of
// parts and tell each part's class from the counter that moved. The parts
// are logged as measure logs its readings (each with its time, text, raw,
// CSV or JSON, paced by --interval, into -o as they come, a summary and a
// trend plot), the counters after the summary. Shared by `tovrin compare`
// and the demo.
#pragma once

#include <ostream>
#include <vector>

#include "connection/session.h"
#include "measure/logging_run.h"
#include "measure/measurement_setup.h"
#include "output/reading_output.h"

namespace tovrin::cli {

inline constexpr int kDefaultParts = 10;

struct SortingOptions {
    double nominal = 1.0e-3;
    double lower = -1.0;
    double upper = 1.0;
    bool percent = true;
    std::vector<double> classes;  // eight limits: the classification comparator
    int parts = 0;  // 0: kDefaultParts, unless --duration or --continuous says how long
    double spread = 2.0;  // with --sim: parts spread +-spread % around the nominal
    bool bar = false;
    OutputStyle style = OutputStyle::Text;
    LoggingOptions logging;  // the pace, the CSV, the files
    int digits = 5;
    const MeasurementSettings* settings = nullptr;  // for the reading's hints
};

// Runs the batch, logging each part and the labelled counters to out (or
// into the file of -o). Returns 0 when every call succeeded and the
// counters add up; the interruption's exit status when Ctrl-C ended it;
// otherwise 1 (with a message).
int run_sorting(Session& session, const SortingOptions& options, std::ostream& out);

// The run's plan: --parts, or kDefaultParts when neither it nor --duration
// nor --continuous says how long.
LogPlan sorting_plan(const SortingOptions& options);

}  // namespace tovrin::cli
