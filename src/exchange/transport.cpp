#include "exchange/transport.h"

#include "core/exported_call.h"
#include "gpib/gpib_route.h"
#include "serial/serial_route.h"
#include "tovrin.h"

namespace tovrin::exchange {

namespace {
Transport* overrides[2] = {nullptr, nullptr};
}

Transport& current_transport() {
    const int kind = core::call_interface_kind();
    if (overrides[kind] != nullptr) return *overrides[kind];
    return kind == tovrin_SERIAL ? serial::serial_transport() : gpib::gpib_transport();
}

void set_transport(int interface_kind, Transport* transport) {
    overrides[interface_kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB] = transport;
}

}  // namespace tovrin::exchange
