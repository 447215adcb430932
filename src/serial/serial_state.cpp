/*
 * Holds the serial side's shared state; a full reset also clears the flag that lets the table
 * set-up run only once.
 */
#include "serial/serial_state.h"

#include "serial/serial_device_map.h"
#include "serial/serial_port.h"
#include "serial/serial_port_trace.h"

namespace tovrin::serial {

SerialState serial_state;

void reset_serial_state() {
    serial_state = SerialState{};
    reset_serial_ports();
    reset_serial_device_map();
    set_trace_serial_slot(0);
}

void init_serial_tables() {
    // Without this return, a second serial open would wipe slots already in use.
    if (serial_state.tables_initialised != 0) return;
    for (int slot = 1; slot <= kLastSerialSlot; ++slot) serial_state.slots[slot] = SerialSlot{};
    serial_state.tables_initialised = 1;
}

}  // namespace tovrin::serial
