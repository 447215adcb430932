#include "core/driver_state.h"

namespace tovrin::core {

DriverState state;

void init_driver_tables() {
    if (state.tables_initialised != 0) return;
    for (int slot = 1; slot <= kLastSerialSlot; ++slot) {
        state.table.serial[slot] = SerialSlot{};
    }
    state.tables_initialised = 1;
}

void reset_driver_state() {
    state = DriverState{};
}

}  // namespace tovrin::core
