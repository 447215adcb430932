// The measurement wait's one wait over GPIB: the instrument requests service
// for the events the open enabled (end of conversion, device errors).
#pragma once

#include "exchange/transport.h"

namespace tovrin::gpib {

// Sleeps in ibwait until the instrument requests service or the bus time-out
// expires, then serial-polls the status byte and tells which register to
// read. A failed ibwait or ibrsp is kFailure with iberr (231 for EDVR, whose
// 0 must not read as success); a slot that is not open is kFailure with 232
// before any bus call.
exchange::MeasurementEvent gpib_wait_event(int slot);

}  // namespace tovrin::gpib
