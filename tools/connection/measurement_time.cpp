#include "connection/measurement_time.h"

namespace tovrin::cli {

namespace {

constexpr double kPauseStep = 0.01;
constexpr int kConversionsAtMost = 2;

}  // namespace

double measurement_seconds(int pause, int averaging, int aperture, double line_hertz) {
    return pause * kPauseStep + averaging * aperture * kConversionsAtMost / line_hertz;
}

}  // namespace tovrin::cli
