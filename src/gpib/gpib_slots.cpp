#include "gpib/gpib_slots.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_bus_failure.h"
#include "gpib/gpib_device_table.h"
#include "gpib/gpib_library.h"
#include "gpib/gpib_state.h"

namespace tovrin::gpib {

using core::state;

namespace {

GpibSlot* slots() {
    return gpib_state.slots;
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

// Why no descriptor came: the library did not load (its loader says why),
// or it loaded and its ibdev refused (the board is not set up: no device
// file, no kernel driver, no configuration).
void note_no_descriptor(int address) {
    const char* load_failure = gpib_library_failure();
    if (load_failure[0] != '\0') {
        core::note_cause(load_failure);
        return;
    }
    note_ibdev_failure(address);
}

void clear_idle_descriptors() {
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (!slots()[slot].inUse) slots()[slot].deviceDescriptor = 0;
    }
}

}  // namespace

core::OpenedSlot gpib_open_slot(int address) {
    int slot = find_slot(address);
    if (slot < 0) return {.code = TOVRIN_ERR_OPEN, .slot = 0};
    GpibSlot& entry = slots()[slot];
    if (entry.deviceDescriptor <= 0) {
        if (gpib_state.open_gpib_count <= 0) {
            gpib_close_all_devices(kInstrumentPrefix);
            // Free slots may still name descriptors kept after a failed
            // address setting; the prefix-wide close has just ended them.
            clear_idle_descriptors();
        }
        int descriptor = gpib_open_device(kInstrumentPrefix);
        if (descriptor <= 0) {
            note_no_descriptor(address);
            entry.deviceDescriptor = 0;
            return {.code = TOVRIN_ERR_OPEN, .slot = 0};
        }
        entry.deviceDescriptor = descriptor;
    }
    if (bus_call_failed(gpib_bus().ibpad(entry.deviceDescriptor, address))) {
        // The descriptor stays for the next open that picks this slot.
        return {.code = TOVRIN_ERR_ADDRESS, .slot = 0};
    }
    entry.busAddress = address;
    entry.inUse = true;
    ++gpib_state.open_gpib_count;
    return {.code = 0, .slot = slot};
}

void gpib_close_slot(int slot) {
    GpibSlot& entry = slots()[slot];
    gpib_close_device(entry.deviceDescriptor);
    entry = GpibSlot{};
    --gpib_state.open_gpib_count;
}

int gpib_require_open(int slot) {
    return gpib_slot_in_use(slot) ? 0 : TOVRIN_ERR_NOT_OPEN;
}

bool gpib_slot_in_use(int slot) {
    return open_gpib_slot(slot) != nullptr;
}

const GpibSlot* open_gpib_slot(int slot) {
    if (slot < 1 || slot > tovrin_MAX_INSTR || !slots()[slot].inUse) return nullptr;
    return &slots()[slot];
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

}  // namespace tovrin::gpib
