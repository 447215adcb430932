// A cooling record as files: the CSV (the summary as comment lines, then
// one row per record) and the SVG plot.
#pragma once

#include <string>

#include "cool/cooling_summary.h"

namespace tovrin::cli {

// "# label: value" lines, then "time_s,value,unit" and the rows.
std::string cooling_csv(const CoolingRecord& record);

struct CoolingFiles {
    std::string csv;  // the paths written (another one when rescued), empty when not
    std::string svg;
};

// Writes both, rescuing either into the temporary folder when its own path
// fails.
CoolingFiles write_cooling_files(const CoolingRecord& record, const std::string& csv_path,
                                 const std::string& svg_path);

}  // namespace tovrin::cli
