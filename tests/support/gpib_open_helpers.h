// Opening instruments over the scripted bus, for tests that need an open
// GPIB slot.
#pragma once

#include <string>

#include "support/fake_gpib_bus.h"
#include "tovrin.h"

namespace tovrin::testing {

inline constexpr const char* kSimulatedIdentity = "TOVRIN,SIMULATED METER,0,1.0";

// Opens address without reset against a bus that identifies the meter;
// returns the instrumentID (or the failure code when negative or above 10).
inline int open_gpib(FakeGpibBus& bus, int address, int reset = TOVRIN_RESET_OFF) {
    bus.answer("*IDN?", kSimulatedIdentity);
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    int status = tovrin_init_gpib(address, 13, reset, identity, &instrumentID);
    return status == 0 ? instrumentID : status;
}

}  // namespace tovrin::testing
