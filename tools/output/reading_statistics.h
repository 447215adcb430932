// What a run of readings comes to: how many, their mean, standard
// deviation, smallest and largest, gathered as they come (Welford's
// running sums, which keep their precision over a long log of nearly equal
// values). The readings of the first reading's unit count; a reading of
// another unit or without a value is left out and counted as such.
#pragma once

#include <string>

namespace tovrin::cli {

struct ReadingStatistics {
    int count = 0;
    std::string unit;
    double mean = 0.0;
    double standard_deviation = 0.0;  // the sample's (n - 1); NaN below two readings
    double min = 0.0;
    double max = 0.0;
    int min_index = 0;  // the reading's number
    int max_index = 0;
    int left_out = 0;
};

class StatisticsGatherer {
public:
    void add(int index, double value, const std::string& unit);
    ReadingStatistics result() const;

private:
    ReadingStatistics sums_;
    double squares_ = 0.0;  // the sum of squared differences from the mean
};

}  // namespace tovrin::cli
