// What every layer of the driver shares, in static storage from load to
// unload: the status of the call in progress, the bus the most recent open
// chose, and the text buffers every command and answer passes through.
// Each bus keeps its own state (gpib/gpib_state.h, serial/serial_state.h);
// nothing here is allocated per call.
#pragma once

#include "tovrin.h"

namespace tovrin::core {

// Text buffers hold tovrin_MAX_CMD characters plus the line feed of the
// message exchange and the terminating zero.
inline constexpr int kTextBufferSize = tovrin_MAX_CMD + 2;

// The firmware revision an open keeps from the identity: a field of an
// answer, which is at most tovrin_MAX_CMD - 2 characters.
inline constexpr int kRevisionSize = tovrin_MAX_CMD;

// The outcome of claiming a slot for an open: code 0 and the slot, or the
// code of the failure and slot 0.
struct OpenedSlot {
    int code;
    int slot;
};

struct DriverState {
    int driver_status = 0;
    int interface_kind = tovrin_GPIB;
    char message_buffer[kTextBufferSize] = {};
    char command_buffer[kTextBufferSize] = {};
};

extern DriverState state;

// Puts this state back to its value at load. Tests reach it through the
// reset of all process state, which also resets each bus's own.
void reset_driver_state();

}  // namespace tovrin::core
