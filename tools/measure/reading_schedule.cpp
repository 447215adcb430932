#include "measure/reading_schedule.h"

#include <algorithm>
#include <cmath>

namespace tovrin::cli {

std::optional<double> ReadingSchedule::next_start(int taken, double now_s) {
    if (plan_.count && taken >= *plan_.count) return std::nullopt;
    double due = now_s;
    long long slot = next_slot_;
    if (plan_.interval_s) {
        // The latest start of the grid that has come; the ones before it
        // that no reading took are dropped.
        slot = std::max(slot, static_cast<long long>(std::floor(now_s / *plan_.interval_s)));
        due = static_cast<double>(slot) * *plan_.interval_s;
    }
    if (plan_.duration_s && due >= *plan_.duration_s) return std::nullopt;
    skipped_ += slot - next_slot_;
    next_slot_ = slot + 1;
    return std::max(due, now_s);
}

}  // namespace tovrin::cli
