#include "serial/serial_slots.h"

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_port_trace.h"
#include "serial/serial_state.h"
#include "tovrin.h"

namespace tovrin::serial {

using core::state;

namespace {

// Serial slot queue settings; the port layer queues input itself.
constexpr int kQueueSize = 512;

bool valid_slot(int slot) {
    return slot >= 1 && slot <= kLastSerialSlot;
}

bool is_open(const SerialSlot& entry) {
    return entry.groupAddress >= 0 || entry.userAddress >= 0;
}

// The slot already holding the pair on this port, else the lowest free one;
// 0 for none. An instrument is its line and its address: two lines each
// with a meter at the factory address are two instruments.
int find_slot(int comPort, int groupAddress, int userAddress) {
    for (int slot = 1; slot <= kLastSerialSlot; ++slot) {
        const SerialSlot& entry = serial_state.slots[slot];
        if (is_open(entry) && entry.comPort == comPort && entry.groupAddress == groupAddress &&
            entry.userAddress == userAddress) {
            return slot;
        }
    }
    for (int slot = 1; slot <= kLastSerialSlot; ++slot) {
        const SerialSlot& entry = serial_state.slots[slot];
        if (entry.groupAddress < 0 && entry.userAddress < 0) return slot;
    }
    return 0;
}

void free_slot(SerialSlot& entry) {
    entry = SerialSlot{};
}

}  // namespace

core::OpenedSlot serial_open_slot(int comPort, int baudRate, int groupAddress, int userAddress) {
    int slot = find_slot(comPort, groupAddress, userAddress);
    if (slot == 0) return {.code = TOVRIN_ERR_OPEN, .slot = 0};
    set_trace_serial_slot(slot);
    SerialSlot& entry = serial_state.slots[slot];
    // A reused slot is bound to its port already; a binding is counted once
    // per slot, however often the pair is opened.
    const bool reused = is_open(entry);
    entry.comPort = comPort;

    OpenComConfig(comPort, "", baudRate, 0, 8, 1, kQueueSize, kQueueSize);
    int error = GetRs232Err();
    if (error == 0) {
        if (!reused) bind_com_port(comPort);
        entry.groupAddress = groupAddress;
        entry.userAddress = userAddress;
        return {.code = 0, .slot = slot};
    }
    // The line stays open for the other slots bound to it.
    if (reused) {
        release_com_port(comPort);
    } else if (com_port_bindings(comPort) == 0 && com_port_open(comPort)) {
        CloseCom(comPort);
    }
    free_slot(entry);
    // The open's own code: the close after it would report success.
    return {.code = error, .slot = 0};
}

void serial_close_slot(int slot) {
    if (!valid_slot(slot)) return;
    SerialSlot& entry = serial_state.slots[slot];
    set_trace_serial_slot(slot);
    if (is_open(entry)) release_com_port(entry.comPort);
    free_slot(entry);
}

int serial_require_open(int slot) {
    return open_serial_slot(slot) != nullptr ? 0 : TOVRIN_ERR_NOT_OPEN;
}

const SerialSlot* open_serial_slot(int slot) {
    if (!valid_slot(slot)) return nullptr;
    const SerialSlot& entry = serial_state.slots[slot];
    if (is_open(entry)) set_trace_serial_slot(slot);
    return is_open(entry) ? &entry : nullptr;
}

}  // namespace tovrin::serial
