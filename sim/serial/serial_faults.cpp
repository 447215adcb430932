#include "serial/serial_faults.h"

namespace tovrin::sim {

void SerialFaults::inject(SerialFault fault, int skip, int count) {
    Counter& counter = counters_[static_cast<std::size_t>(fault)];
    counter.skip = count > 0 ? skip : 0;
    counter.count = count;
}

bool SerialFaults::take(SerialFault fault) {
    Counter& counter = counters_[static_cast<std::size_t>(fault)];
    if (counter.count <= 0) return false;
    if (counter.skip > 0) {
        --counter.skip;
        return false;
    }
    --counter.count;
    return true;
}

}  // namespace tovrin::sim
