// The I/O trace of the GPIB side: a bus that hands every call on to the bus
// in use and records it in the trace ring, with the slot whose descriptor
// it names. gpib_bus() hands it out in place of the bus while the trace is
// on, so that every NI-488.2 call of the driver is recorded in one place.
#pragma once

#include "gpib/gpib_bus.h"

namespace tovrin::gpib {

// The tracing bus in front of bus.
GpibBus& traced_gpib_bus(GpibBus& bus);

}  // namespace tovrin::gpib
