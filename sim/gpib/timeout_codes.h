// NI-488.2 time-out codes TNONE (0) .. T1000s (17) as real durations.
#pragma once

#include <chrono>

namespace tovrin::sim {

inline constexpr int kTnone = 0;
inline constexpr int kT10s = 13;
inline constexpr int kMaxTimeoutCode = 17;

inline bool valid_timeout_code(int code) {
    return code >= kTnone && code <= kMaxTimeoutCode;
}

// The duration of a valid code other than TNONE, which waits without end.
std::chrono::microseconds timeout_duration(int code);

}  // namespace tovrin::sim
