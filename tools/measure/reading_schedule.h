// When the readings of a logging run start: at once one after the other,
// or on a grid of --interval seconds from the start, for --count readings,
// for --duration seconds or until Ctrl-C (--continuous), whichever ends it
// first. The grid is kept against drift: each start is the start time plus
// a whole number of intervals, never the last reading's end plus one. A
// reading that ran past the next start is followed at once by one reading
// for the latest start it missed, and the ones before that are dropped,
// never made up in a burst.
#pragma once

#include <optional>

namespace tovrin::cli {

struct LogPlan {
    std::optional<int> count;          // readings at most
    std::optional<double> duration_s;  // no reading starts at or after it
    std::optional<double> interval_s;  // the grid; none: back to back
    bool continuous = false;           // until Ctrl-C
    // A run of readings rather than the one reading of a plain measure.
    bool logs() const { return continuous || interval_s || duration_s || count.value_or(1) > 1; }
};

class ReadingSchedule {
public:
    explicit ReadingSchedule(const LogPlan& plan) : plan_(plan) {}

    // When the next reading starts, in seconds since the run's start, with
    // `taken` readings done and the time now_s; none when the run is over.
    // The start is now_s or later.
    std::optional<double> next_start(int taken, double now_s);
    // Starts of the grid dropped for readings that ran late.
    long long skipped() const { return skipped_; }

private:
    LogPlan plan_;
    long long next_slot_ = 0;
    long long skipped_ = 0;
};

}  // namespace tovrin::cli
