#include "instrument/process_reset.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/trace_ring.h"
#include "exchange/waiting_reads.h"
#include "gpib/gpib_state.h"
#include "serial/serial_state.h"

namespace tovrin::instrument {

void reset_process_state() {
    core::reset_driver_state();
    core::reset_failure_detail();
    core::reset_trace();
    exchange::reset_waiting_reads();
    gpib::reset_gpib_state();
    serial::reset_serial_state();
}

}  // namespace tovrin::instrument
