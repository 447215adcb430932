#include "gpib/front_faults.h"

namespace tovrin::sim {

void FrontFaults::inject(int fault, int skip, int count) {
    counters_[fault] = Counter{.skip = count > 0 ? skip : 0, .count = count};
}

bool FrontFaults::take(int fault) {
    Counter& counter = counters_[fault];
    if (counter.count <= 0) return false;
    if (counter.skip > 0) {
        --counter.skip;
        return false;
    }
    --counter.count;
    return true;
}

}  // namespace tovrin::sim
