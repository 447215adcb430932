// The GPIB side of the instrument table and its count of opens, in static
// storage from load to unload. Only src/gpib/ touches it (and the tests).
#pragma once

#include "core/driver_state.h"
#include "tovrin.h"

namespace tovrin::gpib {

inline constexpr int kGpibSlotCount = tovrin_MAX_INSTR + 1;  // 0..10, 0 unused

struct GpibSlot {
    int deviceDescriptor = 0;  // NI-488.2 descriptor; 0 means none
    int busAddress = 0;        // primary address 0..30
    // Address 0 is a valid instrument address, so "open" cannot be read off
    // busAddress; this flag is the one open test of the GPIB side.
    bool inUse = false;
    char firmwareRevision[core::kRevisionSize] = {};  // from the open's "*IDN?"
};

struct GpibState {
    GpibSlot slots[kGpibSlotCount];
    // Successful slot opens not yet undone by a slot release.
    int open_gpib_count = 0;
};

extern GpibState gpib_state;

// Everything of the GPIB side back to its value at load: the slots, the
// device table, the library and its path. Tests only, through the reset of
// all process state.
void reset_gpib_state();

}  // namespace tovrin::gpib
