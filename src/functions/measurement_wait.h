// The wait of tovrin_meas_read for the end of a measurement, and its fetch:
// one state table on the events the bus in use reports (transport.h).
#pragma once

#include "core/exported_call.h"

namespace tovrin::functions {

// Stops a measurement: tovrin_meas_stop's command, and the wait's own when it
// gives up.
inline constexpr char kAbort[] = ":ABORT";

// Runs the wait for the call in progress on instrumentID, whose bus the call
// has pinned, and fetches the reading into measuredValue and unit. Returns
// what tovrin_meas_read returns.
core::CallResult wait_and_fetch(int instrumentID, double* measuredValue, char* unit);

}  // namespace tovrin::functions
