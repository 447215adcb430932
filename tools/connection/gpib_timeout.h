// The GPIB bus time-out: NI-488.2 takes one of 17 codes (T10us = 1 ...
// T1000s = 17, in steps of 1, 3, 10 per decade); the tool takes seconds and
// picks the smallest code that waits at least that long.
#pragma once

#include <optional>
#include <string>

namespace tovrin::cli {

inline constexpr double kLongestGpibTimeout = 1000.0;  // T1000s

// The smallest code whose time-out covers seconds; none for seconds not
// above 0 or above 1000 s.
std::optional<int> gpib_timeout_code(double seconds);
// The time-out of code 1..17 in seconds.
double gpib_timeout_seconds(int code);
// "T10s", "T300ms", "T10us".
std::string gpib_timeout_name(int code);

}  // namespace tovrin::cli
