// Bus operations on a GPIB slot's device descriptor: the byte-level write and
// read of the message exchange, and the calls the open, the measurement wait
// and the cooling-curve read-out make. The exchange operations take the bus
// their caller resolved once (gpib_bus()), the I/O trace looked at once. None of them tests the
// slot: the exchange operations take the slot resolved once by their caller, the single calls of
// the open a slot it has just opened.
#pragma once

#include "core/driver_state.h"
#include "exchange/transport.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_state.h"

namespace tovrin::gpib {

// The GPIB route of the message exchange.
exchange::Transport& gpib_transport();

// Writes count bytes. Returns 0 or 230.
int gpib_write(GpibBus& bus, const GpibSlot& slot, const char* data, long count);

// Reads at most max_count bytes into buffer and cuts the two bytes that
// close every answer (0 or 1 byte read leave an empty text). Returns 0 or
// 231. When the read fills the buffer and the answer goes on, the rest is
// read and dropped (up to 64 KiB) and the code is 241; the buffer keeps the
// first max_count - 2 characters. A failed read of the rest, or a rest
// without end, gives 231 instead.
int gpib_read(GpibBus& bus, const GpibSlot& slot, char* buffer, long max_count);

// The outcome of a raw bus call: whether it failed, and then iberr.
struct BusOutcome {
    bool failed;
    int iberr;
};

BusOutcome gpib_set_timeout(int slot, int timeout_code);
BusOutcome gpib_device_clear(int slot);
BusOutcome gpib_set_end_of_string(int slot, int eos_mode);
BusOutcome gpib_go_to_local(int slot);
// Waits for a service request or the bus time-out.
BusOutcome gpib_wait_for_service(const GpibSlot& slot);
BusOutcome gpib_serial_poll(const GpibSlot& slot, unsigned char& status_byte);
// One ibrd of up to max_count bytes; count receives ibcntl.
BusOutcome gpib_read_raw(GpibBus& bus, const GpibSlot& slot, char* buffer, long max_count,
                         long& count);

}  // namespace tovrin::gpib
