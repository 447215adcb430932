// Injected faults of one meter's GPIB connection: per fault, how many
// occurrences pass untouched and how many are hit after them.
#pragma once

#include "meter/fault_counter.h"
#include "tovrin_sim.h"

namespace tovrin::sim {

inline constexpr int kFirstFault = TOVRIN_SIM_FAULT_SILENT;
inline constexpr int kLastFault = TOVRIN_SIM_FAULT_ENDLESS_RECORDS;

inline bool valid_fault(int fault) {
    return fault >= kFirstFault && fault <= kLastFault;
}

class FrontFaults {
public:
    void inject(int fault, int skip, int count) { counters_[fault].arm(skip, count); }
    // Whether this occurrence of fault is hit; counts it either way.
    bool take(int fault) { return counters_[fault].take(); }
    void clear() { *this = FrontFaults{}; }

private:
    FaultCounter counters_[kLastFault + 1];
};

}  // namespace tovrin::sim
