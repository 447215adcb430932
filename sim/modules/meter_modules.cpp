#include "modules/meter_modules.h"

#include "modules/comparator_module.h"
#include "modules/cooling_module.h"
#include "modules/correction_module.h"
#include "modules/display_module.h"
#include "modules/measurement_module.h"
#include "modules/system_module.h"

namespace tovrin::sim {

std::vector<std::unique_ptr<MeterModule>> make_meter_modules() {
    std::vector<std::unique_ptr<MeterModule>> modules;
    // One line per module. Readings pass them in this order: correction
    // before the comparators, display modes last.
    modules.push_back(std::make_unique<MeasurementModule>());
    modules.push_back(std::make_unique<CorrectionModule>());
    modules.push_back(std::make_unique<ComparatorModule>());
    modules.push_back(std::make_unique<CoolingModule>());
    modules.push_back(std::make_unique<DisplayModule>());
    modules.push_back(std::make_unique<SystemModule>());
    return modules;
}

}  // namespace tovrin::sim
