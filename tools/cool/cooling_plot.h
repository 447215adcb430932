// The cooling curve as a picture: the recorded points, the fitted law over
// them, its extrapolation back to the switch-off dashed, the resistance in
// engineering units, and a legend with the record's summary.
#pragma once

#include <string>

#include "cool/cooling_summary.h"

namespace tovrin::cli {

std::string cooling_plot_svg(const CoolingRecord& record);

}  // namespace tovrin::cli
