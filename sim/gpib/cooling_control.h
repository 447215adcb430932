// The GPIB front's control of the cooling curve's simulated winding.
#pragma once

#include "gpib/sim_bus.h"

namespace tovrin::sim {

// Every meter's cooling law back to its defaults; the caller holds the
// bus's lock. Part of tovrin_sim_reset.
void restore_cooling_laws(SimBus& bus);

}  // namespace tovrin::sim
