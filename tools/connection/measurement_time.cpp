/*
 * Bounds the time of one reading and derives the bus time-out from it.
 */
#include "connection/measurement_time.h"

#include <algorithm>

namespace tovrin::cli {

namespace {

constexpr double kPauseStep = 0.01;
constexpr int kConversionsAtMost = 2;
constexpr double kMarginFactor = 1.5;
constexpr double kMarginSeconds = 2.0;

}  // namespace

double measurement_seconds(int pause, int averaging, int aperture, double line_hertz) {
    return pause * kPauseStep + averaging * aperture * kConversionsAtMost / line_hertz;
}

double reading_timeout_seconds(double measurement_s) {
    // A 6 s measurement gets 6 * 1.5 + 2 = 11 s; a 1 s one stays at 10 s.
    return std::max(kDefaultBusTimeout, measurement_s * kMarginFactor + kMarginSeconds);
}

}  // namespace tovrin::cli
