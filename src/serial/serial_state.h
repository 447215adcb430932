// The serial side of the instrument table and the block protocol's state:
// the settings the latest serial open chose for every serial slot, the
// retries of the exchange in progress, and the frame and block buffers. In
// static storage from load to unload; only src/serial/ touches it (and the
// serial open, and the tests).
#pragma once

#include "core/driver_state.h"
#include "tovrin.h"

namespace tovrin::serial {

inline constexpr int kSerialSlotCount = tovrin_MAX_INSTR;  // 0..9, 0 unused
inline constexpr int kLastSerialSlot = kSerialSlotCount - 1;
// The serial frame: EOT, four address digits, two select letters, STX, the
// message (text and line feed), ETX and the block check character.
inline constexpr int kFrameBufferSize = core::kTextBufferSize + 10;

struct SerialSlot {
    int comPort = 0;                                  // 1..4, 0 when none
    int groupAddress = -1;                            // 0..15, -1 when free
    int userAddress = -1;                             // 0..15, -1 when free
    char firmwareRevision[core::kRevisionSize] = {};  // from the open's "*IDN?"
};

struct SerialState {
    SerialSlot slots[kSerialSlotCount];
    // Set by every serial open, for all serial slots: the latest decides.
    int block_check_enabled = 0;
    int nak_retry_limit = 0;
    // NAKs of the exchange step in progress.
    int nak_retry_count = 0;
    char frame_buffer[kFrameBufferSize] = {};
    char receive_buffer[core::kTextBufferSize] = {};
    char block_text_buffer[core::kTextBufferSize] = {};
    int tables_initialised = 0;
};

extern SerialState serial_state;

// Everything of the serial side back to its value at load: the slots, the
// protocol's state and buffers, the ports and their device names. Tests
// only, through the reset of all process state.
void reset_serial_state();

// Marks serial slots 1..9 free on its first run; later runs leave the table
// alone (the serial open's first step).
void init_serial_tables();

}  // namespace tovrin::serial
