#include "gpib/gpib_state.h"

#include "gpib/gpib_device_table.h"
#include "gpib/gpib_library.h"

namespace tovrin::gpib {

GpibState gpib_state;

void reset_gpib_state() {
    gpib_state = GpibState{};
    reset_gpib_device_table();
    reset_gpib_library();
}

}  // namespace tovrin::gpib
