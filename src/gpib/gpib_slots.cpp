#include "gpib/gpib_slots.h"

#include "gpib/gpib_bus.h"
#include "gpib/gpib_device_table.h"
#include "core/driver_state.h"

namespace tovrin::comm {

using core::GpibSlot;
using core::state;

namespace {

GpibSlot* slots() {
    return state.table.gpib;
}

int find_slot(int address) {
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (slots()[slot].inUse && slots()[slot].busAddress == address) return slot;
    }
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (!slots()[slot].inUse) return slot;
    }
    return -1;
}

void clear_idle_descriptors() {
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (!slots()[slot].inUse) slots()[slot].deviceDescriptor = 0;
    }
}

}  // namespace

int gpib_open_slot(int address) {
    int slot = find_slot(address);
    if (slot < 0) {
        state.driver_status = TOVRIN_ERR_OPEN;
        return -1;
    }
    GpibSlot& entry = slots()[slot];
    if (entry.deviceDescriptor <= 0) {
        if (state.open_gpib_count <= 0) {
            gpib_close_all_devices(kInstrumentPrefix);
            // Free slots may still name descriptors kept after a failed
            // address setting; the prefix-wide close has just ended them.
            clear_idle_descriptors();
        }
        int descriptor = gpib_open_device(kInstrumentPrefix);
        if (descriptor <= 0) {
            entry.deviceDescriptor = 0;
            state.driver_status = TOVRIN_ERR_OPEN;
            return -1;
        }
        entry.deviceDescriptor = descriptor;
    }
    if (bus_call_failed(gpib_bus().ibpad(entry.deviceDescriptor, address))) {
        // The descriptor stays for the next open that picks this slot.
        state.driver_status = TOVRIN_ERR_ADDRESS;
        return -1;
    }
    entry.busAddress = address;
    entry.inUse = true;
    ++state.open_gpib_count;
    return slot;
}

int gpib_close_slot(int slot) {
    GpibSlot& entry = slots()[slot];
    gpib_close_device(entry.deviceDescriptor);
    entry = GpibSlot{};
    --state.open_gpib_count;
    return state.driver_status;
}

int gpib_require_open(int slot) {
    if (gpib_slot_in_use(slot)) return 0;
    state.driver_status = TOVRIN_ERR_NOT_OPEN;
    return -1;
}

bool gpib_slot_in_use(int slot) {
    return slot >= 1 && slot <= tovrin_MAX_INSTR && slots()[slot].inUse;
}

bool any_gpib_slot_in_use() {
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (slots()[slot].inUse) return true;
    }
    return false;
}

void gpib_forget_idle_descriptors() {
    gpib_close_all_devices(kInstrumentPrefix);
    clear_idle_descriptors();
}

}  // namespace tovrin::comm
