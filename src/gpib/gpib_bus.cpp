/*
 * Chooses the bus anew on each call, so a newly set bus or a switched trace takes effect with the
 * next gpib_bus() call.
 */
#include "gpib/gpib_bus.h"

#include "core/trace_ring.h"
#include "gpib/gpib_bus_trace.h"
#include "gpib/gpib_library.h"

namespace tovrin::gpib {

namespace {
GpibBus* test_bus = nullptr;
}

GpibBus& untraced_gpib_bus() {
    return test_bus != nullptr ? *test_bus : loaded_gpib_library();
}

GpibBus& gpib_bus() {
    GpibBus& bus = untraced_gpib_bus();
    return core::trace_on() ? traced_gpib_bus(bus) : bus;
}

void set_gpib_bus(GpibBus* bus) {
    test_bus = bus;
}

}  // namespace tovrin::gpib
