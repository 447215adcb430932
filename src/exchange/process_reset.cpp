#include "exchange/process_reset.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/trace_ring.h"
#include "exchange/waiting_reads.h"
#include "gpib/gpib_device_table.h"
#include "gpib/gpib_library.h"
#include "serial/serial_device_map.h"
#include "serial/serial_port.h"
#include "serial/serial_port_trace.h"

namespace tovrin::exchange {

void reset_process_state() {
    core::reset_driver_state();
    core::reset_failure_detail();
    gpib::reset_gpib_device_table();
    gpib::reset_gpib_library();
    serial::reset_serial_ports();
    serial::reset_serial_device_map();
    core::reset_trace();
    reset_waiting_reads();
    serial::set_trace_serial_slot(0);
}

}  // namespace tovrin::exchange
