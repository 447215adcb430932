// The GPIB side of the instrument table: finding or allocating a slot for a
// bus address and giving it a device descriptor, releasing it, testing it.
#pragma once

#include "core/driver_state.h"
#include "gpib/gpib_state.h"

namespace tovrin::gpib {

// The slot 1..10 for address, or the code 220 (no slot, no descriptor) or
// 233 (primary address not set).
core::OpenedSlot gpib_open_slot(int address);

// Releases an open slot.
void gpib_close_slot(int slot);

// 0 when the slot is open, otherwise 232.
int gpib_require_open(int slot);

// Whether slot (any number) names an open GPIB slot.
bool gpib_slot_in_use(int slot);

// The open slot that slot names, or nullptr for a free slot or a number
// outside 1..10. Never reads past the table.
const GpibSlot* open_gpib_slot(int slot);

// Whether any GPIB slot is open.
bool any_gpib_slot_in_use();

// Closes the descriptors that free slots kept after a failed address
// setting, and every other registered descriptor. Only while no slot is in
// use (before the NI-488.2 library is changed).
void gpib_forget_idle_descriptors();

}  // namespace tovrin::gpib
