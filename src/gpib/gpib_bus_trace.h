// The I/O trace of the GPIB side: a bus that hands every call on to the bus
// in use and records it in the trace ring, with the slot whose descriptor
// it names. gpib_bus() hands it out in place of the bus while the trace is
// on, so that every NI-488.2 call of the driver is recorded in one place.
#pragma once

#include "gpib/gpib_bus.h"

namespace tovrin::gpib {

// The tracing bus in front of bus.
GpibBus& traced_gpib_bus(GpibBus& bus);

// Records an ibwait made on the bus itself, when the trace is on: the
// measurement wait sleeps in ibwait without the process lock, and so on the
// bus behind the trace, whose ring needs the lock.
void trace_gpib_wait(int ud, int mask, int ibsta, int iberr, long count);

}  // namespace tovrin::gpib
