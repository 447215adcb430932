// The meter's IEEE 488.2 common commands and its STATus and SYSTem:ERRor
// subsystems, built into every meter ahead of the function modules.
#pragma once

#include "meter/meter_module.h"

namespace tovrin::sim {

inline constexpr const char* kIdentification = "TOVRIN,SIMULATED METER,0,1.0";

class StatusCommands final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override { static_cast<void>(meter); }
};

}  // namespace tovrin::sim
