#include "exchange/process_reset.h"

#include "core/driver_state.h"
#include "gpib/gpib_device_table.h"
#include "gpib/gpib_library.h"
#include "serial/serial_device_map.h"
#include "serial/serial_port.h"

namespace tovrin::exchange {

void reset_process_state() {
    core::reset_driver_state();
    gpib::reset_gpib_device_table();
    gpib::reset_gpib_library();
    serial::reset_serial_ports();
    serial::reset_serial_device_map();
}

}  // namespace tovrin::exchange
