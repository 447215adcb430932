// The serial side of the instrument table: claiming a slot for an address
// pair and opening its COM port, releasing it, testing it.
#pragma once

#include "core/driver_state.h"

namespace tovrin::comm {

// Returns the slot 1..9 for the address pair, or -1 with driver_status set
// (220, or the serial-port layer's code when the port did not open).
int serial_open_slot(int comPort, int baudRate, int groupAddress, int userAddress);

// Releases an open slot; driver_status is left as it was and returned.
int serial_close_slot(int slot);

// 0 when the slot is open; otherwise driver_status 232 and -1. Any number,
// 10 included, is safe.
int serial_require_open(int slot);

// The open slot that slot names, or nullptr for a free slot or a number
// outside 1..9. Never reads past the table.
const core::SerialSlot* open_serial_slot(int slot);

}  // namespace tovrin::comm
