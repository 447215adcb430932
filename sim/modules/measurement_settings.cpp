#include "modules/measurement_settings.h"

#include <cmath>
#include <iterator>

namespace tovrin::sim {

namespace {

// Keeps a value that sits on a full scale (2e-4 as 2 * 1e-4) inside it.
constexpr double kRelativeSlack = 1e-9;

}  // namespace

double full_scale_of(int range_index) {
    return 2.0 * kRangeValues[range_index];
}

int range_holding(double ohm) {
    double magnitude = std::fabs(ohm);
    for (int index = 0; index < kRangeCount; ++index) {
        if (magnitude <= full_scale_of(index) * (1.0 + kRelativeSlack)) return index;
    }
    return -1;
}

int line_frequency_index(double hertz) {
    for (std::size_t index = 0; index < std::size(kLineFrequencies); ++index) {
        if (std::fabs(kLineFrequencies[index].hertz - hertz) < 0.05) return static_cast<int>(index);
    }
    return -1;
}

double measurement_time(const MeasurementSettings& settings) {
    double line_period = 1.0 / kLineFrequencies[settings.line_frequency].hertz;
    return settings.pause * kPauseStepSeconds + settings.averaging *
                                                    kConversionsPerShape[settings.current_shape] *
                                                    settings.aperture * line_period;
}

}  // namespace tovrin::sim
