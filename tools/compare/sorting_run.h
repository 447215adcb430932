// A sorting run with the driver's comparator functions: load the tolerance
// (or classification) comparator, reset its counters, measure a batch of
// parts and tell each part's class from the counter that moved. Shared by
// `tovrin compare` and the demo.
#pragma once

#include <ostream>
#include <vector>

#include "connection/session.h"
#include "measure/measurement_setup.h"
#include "output/reading_output.h"

namespace tovrin::cli {

struct SortingOptions {
    double nominal = 1.0e-3;
    double lower = -1.0;
    double upper = 1.0;
    bool percent = true;
    std::vector<double> classes;  // eight limits: the classification comparator
    int parts = 10;
    double spread = 2.0;  // with --sim: parts spread +-spread % around the nominal
    bool bar = false;
    OutputStyle style = OutputStyle::Text;
    int digits = 5;
    const MeasurementSettings* settings = nullptr;  // for the reading's hints
};

// Runs the batch, printing each part and the labelled counters to out.
// Returns 0 when every call succeeded and the counters add up; otherwise 1
// (with a message).
int run_sorting(Session& session, const SortingOptions& options, std::ostream& out);

}  // namespace tovrin::cli
