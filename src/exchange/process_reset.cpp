#include "exchange/process_reset.h"

#include "gpib/gpib_device_table.h"
#include "gpib/gpib_library.h"
#include "serial/serial_device_map.h"
#include "serial/serial_port.h"
#include "serial/serial_port_trace.h"
#include "core/driver_state.h"
#include "core/trace_ring.h"

namespace tovrin::comm {

void reset_process_state() {
    core::reset_driver_state();
    reset_gpib_device_table();
    reset_gpib_library();
    reset_serial_ports();
    reset_serial_device_map();
    core::reset_trace();
    set_trace_serial_slot(0);
}

}  // namespace tovrin::comm
