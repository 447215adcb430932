// How long the meter takes for a reading, for the progress line of a long
// one.
#pragma once

namespace tovrin::cli {

// The longest time one reading takes with these settings:
//   pause * 10 ms + averaging * aperture line periods * 2 conversions
// (the bipolar current converts once per polarity; the others once, so
// this bounds every current shape).
double measurement_seconds(int pause, int averaging, int aperture, double line_hertz);

}  // namespace tovrin::cli
