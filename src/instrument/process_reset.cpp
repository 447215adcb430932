/*
 * Calls the layers' own resets in turn, shared core state first and the two buses last, keeping no
 * state here.
 */
#include "instrument/process_reset.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/process_lock.h"
#include "core/trace_ring.h"
#include "exchange/waiting_reads.h"
#include "gpib/gpib_state.h"
#include "serial/serial_state.h"

namespace tovrin::instrument {

// Other threads keep their bus choice. The check for a choice matters because, on POSIX, even
// storing -1 sets thread_choices_made.
void reset_process_state() {
    core::reset_driver_state();
    // The calling thread's own bus, which a test's tovrin_thread_interface set.
    if (core::thread_interface_choice() >= 0) core::set_thread_interface_choice(-1);
    core::reset_failure_detail();
    core::reset_trace();
    exchange::reset_waiting_reads();
    gpib::reset_gpib_state();
    serial::reset_serial_state();
}

}  // namespace tovrin::instrument
