/*
 * Picks the route for each exchange: the override set for the selected interface kind, or else the
 * built-in one.
 */
#include "exchange/transport.h"

#include "core/driver_state.h"
#include "gpib/gpib_route.h"
#include "serial/serial_route.h"
#include "tovrin.h"

namespace tovrin::exchange {

namespace {
Transport* overrides[2] = {nullptr, nullptr};
}

Transport& current_transport() {
    // Values other than tovrin_SERIAL count as GPIB, as in set_transport, so both reach the same
    // entry.
    int kind = core::state.interface_kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB;
    if (overrides[kind] != nullptr) return *overrides[kind];
    return kind == tovrin_SERIAL ? serial::serial_transport() : gpib::gpib_transport();
}

void set_transport(int interface_kind, Transport* transport) {
    overrides[interface_kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB] = transport;
}

}  // namespace tovrin::exchange
