// What a cooling record says, as labelled lines shared by the tool's
// output, the CSV's comment lines and the plot's legend: where and when it
// was recorded, the reference values, the fit and the temperature rise.
#pragma once

#include <string>
#include <vector>

#include "cool/cooling_analysis.h"
#include "cool/cooling_recording.h"
#include "output/engineering_units.h"

namespace tovrin::cli {

struct CoolingRecord {
    std::string identity;
    std::string date;  // "2026-05-04 14:03"
    const CoolingCurve& curve;
    const CoolingAnalysis& analysis;
    const CoolingAnalysisOptions& options;
};

enum class SummaryPart {
    Record,     // identity, date, records
    Reference,  // cold resistance, temperatures 1 and 2
    Result,     // the fit and the rise
};

struct SummaryLine {
    SummaryPart part;
    std::string label;  // empty: a heading line of its own (shown is its text)
    std::string raw;    // for files: 0.0016049 OHM
    std::string shown;  // for people: 1.6049 mΩ
};

std::vector<SummaryLine> cooling_summary(const CoolingRecord& record, Symbols symbols);

// The local time now as "2026-05-04 14:03".
std::string local_date_now();

}  // namespace tovrin::cli
