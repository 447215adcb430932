// The list of meter functions, one module each, in the order that readings
// pass them.
#pragma once

#include <memory>
#include <vector>

#include "meter/meter_module.h"

namespace tovrin::sim {

std::vector<std::unique_ptr<MeterModule>> make_meter_modules();

}  // namespace tovrin::sim
