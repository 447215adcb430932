// The serial side of the instrument table: claiming a slot for an address
// pair and opening its COM port, releasing it, testing it.
#pragma once

#include "core/driver_state.h"
#include "serial/serial_state.h"

namespace tovrin::serial {

// The slot 1..9 for the address pair on comPort (the same pair on another
// port is another instrument), or the code 220, or the serial-port layer's
// code when the port did not open.
core::OpenedSlot serial_open_slot(int comPort, int baudRate, int groupAddress, int userAddress);

// Releases an open slot; any number is safe.
void serial_close_slot(int slot);

// 0 when the slot is open, otherwise 232. Any number, 10 included, is safe.
int serial_require_open(int slot);

// The open slot that slot names, or nullptr for a free slot or a number
// outside 1..9. Never reads past the table. An exchange resolves its slot
// with this once, at the route, and hands the entry down.
const SerialSlot* open_serial_slot(int slot);

}  // namespace tovrin::serial
