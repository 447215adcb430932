#include "core/driver_state.h"

namespace tovrin::core {

DriverState state;

void reset_driver_state() {
    state = DriverState{};
}

}  // namespace tovrin::core
