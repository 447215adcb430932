#include "output/reading_statistics.h"

#include <cmath>

namespace tovrin::cli {

void StatisticsGatherer::add(int index, double value, const std::string& unit) {
    ReadingStatistics& s = sums_;
    if (!std::isfinite(value) || (s.count > 0 && unit != s.unit)) {
        ++s.left_out;
        return;
    }
    if (s.count == 0) {
        s.unit = unit;
        s.min = s.max = value;
        s.min_index = s.max_index = index;
    } else if (value < s.min) {
        s.min = value;
        s.min_index = index;
    } else if (value > s.max) {
        s.max = value;
        s.max_index = index;
    }
    ++s.count;
    double step = value - s.mean;
    s.mean += step / s.count;
    squares_ += step * (value - s.mean);
}

ReadingStatistics StatisticsGatherer::result() const {
    ReadingStatistics s = sums_;
    s.standard_deviation = s.count > 1 ? std::sqrt(squares_ / (s.count - 1)) : NAN;
    if (s.count == 0) s.mean = s.min = s.max = NAN;
    return s;
}

}  // namespace tovrin::cli
