// NI-488.2 time-out codes TNONE (0) .. T1000s (17) as real durations, from
// the API description's table.
#pragma once

#include <chrono>

#include "tovrin_gpib_timeouts.h"

namespace tovrin::sim {

inline constexpr int kTnone = api::kGpibTNONE;
inline constexpr int kMaxTimeoutCode = api::kGpibTimeoutLongest;

inline bool valid_timeout_code(int code) {
    return code >= kTnone && code <= kMaxTimeoutCode;
}

// The duration of a valid code other than TNONE, which waits without end.
std::chrono::microseconds timeout_duration(int code);

}  // namespace tovrin::sim
