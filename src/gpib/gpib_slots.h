// The GPIB side of the instrument table: finding or allocating a slot for a
// bus address and giving it a device descriptor, releasing it, testing it.
#pragma once

namespace tovrin::comm {

// Returns the slot 1..10 for address, or -1 with driver_status 220 (no slot,
// no descriptor) or 233 (primary address not set).
int gpib_open_slot(int address);

// Releases an open slot; driver_status is left as it was and returned.
int gpib_close_slot(int slot);

// 0 when the slot is open; otherwise driver_status 232 and -1.
int gpib_require_open(int slot);

// Whether slot (any number) names an open GPIB slot.
bool gpib_slot_in_use(int slot);

// Whether any GPIB slot is open.
bool any_gpib_slot_in_use();

// Closes the descriptors that free slots kept after a failed address
// setting, and every other registered descriptor. Only while no slot is in
// use (before the NI-488.2 library is changed).
void gpib_forget_idle_descriptors();

}  // namespace tovrin::comm
