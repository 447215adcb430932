// Process-wide state of the driver: the instrument table, the transport
// selector, the serial protocol settings, the status of the call in progress
// and the text buffers every command and answer passes through. It lives in
// static storage from load to unload; nothing here is allocated per call.
#pragma once

#include "tovrin.h"

namespace tovrin::core {

// Text buffers hold tovrin_MAX_CMD characters plus the line feed of the
// message exchange and the terminating zero.
inline constexpr int kTextBufferSize = tovrin_MAX_CMD + 2;
// The serial frame: EOT, four address digits, two select letters, STX, the
// message (text and line feed), ETX and the block check character.
inline constexpr int kFrameBufferSize = kTextBufferSize + 10;

inline constexpr int kGpibSlotCount = tovrin_MAX_INSTR + 1;  // 0..10, 0 unused
inline constexpr int kSerialSlotCount = tovrin_MAX_INSTR;    // 0..9, 0 unused
inline constexpr int kLastSerialSlot = kSerialSlotCount - 1;
// The firmware revision an open keeps from the identity: a field of an
// answer, which is at most tovrin_MAX_CMD - 2 characters.
inline constexpr int kRevisionSize = tovrin_MAX_CMD;

struct GpibSlot {
    int deviceDescriptor = 0;  // NI-488.2 descriptor; 0 means none
    int busAddress = 0;        // primary address 0..30
    // Address 0 is a valid instrument address, so "open" cannot be read off
    // busAddress; this flag is the one open test of the GPIB side.
    bool inUse = false;
    char firmwareRevision[kRevisionSize] = {};  // from the open's "*IDN?"
};

struct SerialSlot {
    int comPort = 0;        // 1..4, 0 when none
    int groupAddress = -1;  // 0..15, -1 when free
    int userAddress = -1;   // 0..15, -1 when free
    char firmwareRevision[kRevisionSize] = {};  // from the open's "*IDN?"
};

// The outcome of claiming a slot for an open: code 0 and the slot, or the
// code of the failure and slot 0.
struct OpenedSlot {
    int code;
    int slot;
};

struct InstrumentTable {
    GpibSlot gpib[kGpibSlotCount];
    SerialSlot serial[kSerialSlotCount];
};

struct DriverState {
    int driver_status = 0;
    int interface_kind = tovrin_GPIB;
    InstrumentTable table;
    int open_gpib_count = 0;
    int block_check_enabled = 0;
    int nak_retry_limit = 0;
    int nak_retry_count = 0;
    char message_buffer[kTextBufferSize] = {};
    char command_buffer[kTextBufferSize] = {};
    char frame_buffer[kFrameBufferSize] = {};
    char receive_buffer[kTextBufferSize] = {};
    char block_text_buffer[kTextBufferSize] = {};
    int tables_initialised = 0;
};

extern DriverState state;

// Marks serial slots 1..9 free on its first run; later runs leave the table
// alone. The command tables are constant from load on.
void init_driver_tables();

// Puts this state back to its value at load. Tests reach it through
// exchange::reset_process_state, which also resets the bus layers.
void reset_driver_state();

}  // namespace tovrin::core
