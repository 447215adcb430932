// A logging run's readings as they come, one line each with its time (ISO
// 8601 local time with its offset, and seconds since the start), in the
// form asked for, each flushed at once so that a run killed halfway keeps
// what it read:
//
//   text  2026-05-04T14:03:12.345+02:00     0.041 s  1.5000 mΩ
//   raw   2026-05-04T14:03:12.345+02:00 0.041 0.0015 OHM
//   CSV   # lines of the set-up, "reading,time,elapsed_s,value,unit", rows
//   JSON  {"reading":1,"time":"2026-...","elapsed_s":0.041,"value":0.0015,"unit":"OHM"}
//
// and at the end the summary: labelled lines for people, "#" lines in a
// CSV, a last JSON object with "summary":true.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "output/engineering_units.h"
#include "output/json_text.h"
#include "output/reading_output.h"
#include "output/reading_statistics.h"

namespace tovrin::cli {

enum class LogFormat { Text, Raw, Csv, Json };

struct LogLayout {
    LogFormat format = LogFormat::Text;
    std::string index_name = "reading";  // the first column: "reading", "part"
    std::string label_name;              // a last column ("class"); empty: none
    int digits = 5;                      // of a reading shown as text
    Symbols symbols = Symbols::Utf8;
    bool with_index_in_text = false;  // text lines start "  part   1: "
};

struct LoggedReading {
    int index = 0;
    std::string time;  // ISO 8601
    double elapsed_s = 0.0;
    Reading reading;
    std::string label;  // the last column's value
};

struct LogSummary {
    ReadingStatistics statistics;
    int taken = 0;
    double elapsed_s = 0.0;
    bool interrupted = false;
    long long skipped = 0;  // starts of the interval dropped
};

// Labelled set-up lines: ("identity", "TOVRIN,SIMULATED METER,0,1.0").
using SetupLines = std::vector<std::pair<std::string, std::string>>;

class ReadingLog {
public:
    ReadingLog(std::ostream& out, LogLayout layout) : out_(out), layout_(std::move(layout)) {}

    // A CSV's "# tovrin <title>" and set-up lines and its header row;
    // nothing in the other forms.
    void begin(const std::string& title, const SetupLines& setup);
    void write(const LoggedReading& reading);
    // The summary, with lines (text, CSV) or fields (JSON) of the caller's
    // after it.
    void end(const LogSummary& summary, const std::vector<std::string>& more_lines = {},
             const JsonObject& more_fields = {});
    // Whether everything so far reached the stream.
    bool good() const { return static_cast<bool>(out_); }

private:
    std::ostream& out_;
    LogLayout layout_;
};

// The summary as labelled lines: for people (engineering units) or, with
// raw, as the driver returned the values ("0.0015 OHM").
std::vector<std::string> summary_lines(const LogSummary& summary, const LogLayout& layout,
                                       bool raw);

}  // namespace tovrin::cli
