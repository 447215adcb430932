#include "model/meter_modules.h"

#include "model/measurement_module.h"

namespace tovrin::sim {

std::vector<std::unique_ptr<MeterModule>> make_meter_modules() {
    std::vector<std::unique_ptr<MeterModule>> modules;
    // One line per module. Readings pass them in this order: correction
    // before the comparators, display modes last.
    modules.push_back(std::make_unique<MeasurementModule>());
    return modules;
}

}  // namespace tovrin::sim
