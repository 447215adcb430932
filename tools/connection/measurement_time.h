// How long the meter takes for a reading, so that a command waiting for one
// over GPIB gives the bus time-out it needs by default.
#pragma once

namespace tovrin::cli {

// The bus time-out of the tool when neither the user nor the command asks
// for a longer one (T10s).
inline constexpr double kDefaultBusTimeout = 10.0;

// The longest time one reading takes with these settings:
//   pause * 10 ms + averaging * aperture line periods * 2 conversions
// (the bipolar current converts once per polarity; the others once, so
// this bounds every current shape).
double measurement_seconds(int pause, int averaging, int aperture, double line_hertz);

// The bus time-out for a wait on such a reading: the measurement time, half
// again, and 2 s, but never less than kDefaultBusTimeout. Auto range may
// measure once more to find its range, which the margin covers for short
// settings.
double reading_timeout_seconds(double measurement_s);

}  // namespace tovrin::cli
