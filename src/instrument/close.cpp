// tovrin_close: releases the slot on the side the current transport selects.
// Closing sends nothing to the instrument.
#include "gpib/gpib_slots.h"
#include "serial/serial_slots.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_close(int instrumentID) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (state.interface_kind == tovrin_SERIAL) {
        if (comm::serial_require_open(instrumentID) != 0) return state.driver_status;
        return comm::serial_close_slot(instrumentID);
    }
    if (comm::gpib_require_open(instrumentID) != 0) return state.driver_status;
    return comm::gpib_close_slot(instrumentID);
}
