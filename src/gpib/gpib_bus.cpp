#include "gpib/gpib_bus.h"

#include "gpib/gpib_library.h"

namespace tovrin::gpib {

namespace {
GpibBus* test_bus = nullptr;
}

GpibBus& gpib_bus() {
    return test_bus != nullptr ? *test_bus : loaded_gpib_library();
}

void set_gpib_bus(GpibBus* bus) {
    test_bus = bus;
}

}  // namespace tovrin::gpib
