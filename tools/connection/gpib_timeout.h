// The GPIB bus time-out: NI-488.2 takes one of its time-out codes
// (T10us = 1 ... T1000s = 17, in steps of 1, 3, 10 per decade, from the API
// description); the tool takes seconds and picks the smallest code that
// waits at least that long.
#pragma once

#include <optional>
#include <string>

#include "tovrin_gpib_timeouts.h"

namespace tovrin::cli {

inline constexpr int kLongestGpibTimeoutCode = api::kGpibTimeoutLongest;  // T1000s
inline constexpr double kLongestGpibTimeout = api::kGpibTimeouts[kLongestGpibTimeoutCode].seconds;

// The smallest code whose time-out covers seconds; none for seconds not
// above 0 or above the longest code's.
std::optional<int> gpib_timeout_code(double seconds);
// The time-out of a code in seconds (0 for TNONE and for a code that is none).
double gpib_timeout_seconds(int code);
// "T10s", "T300ms", "T10us".
std::string gpib_timeout_name(int code);

}  // namespace tovrin::cli
