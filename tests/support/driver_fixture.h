// Base fixtures: every test starts from the driver's state at load, with a
// fake bus or a fake route in place, and leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include "core/driver_state.h"
#include "exchange/transport.h"
#include "gpib/gpib_bus.h"
#include "instrument/process_reset.h"
#include "support/fake_gpib_bus.h"
#include "support/fake_transport.h"
#include "tovrin.h"

namespace tovrin::testing {

// The real GPIB route over a scripted bus.
class FakeBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::reset_process_state();
        gpib::set_gpib_bus(&bus);
    }
    void TearDown() override {
        gpib::set_gpib_bus(nullptr);
        instrument::reset_process_state();
    }

    FakeGpibBus bus;
};

// Exported functions over a scripted route of the given interface kind.
class FakeRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::reset_process_state();
        exchange::set_transport(tovrin_GPIB, &route);
        exchange::set_transport(tovrin_SERIAL, &route);
    }
    void TearDown() override {
        exchange::set_transport(tovrin_GPIB, nullptr);
        exchange::set_transport(tovrin_SERIAL, nullptr);
        instrument::reset_process_state();
    }
    // Makes the route serve interface_kind kind.
    void use_interface(int kind) { core::state.interface_kind = kind; }

    FakeTransport route;
};

}  // namespace tovrin::testing
