// tovrin_close: releases the slot on the side the current transport selects.
// Closing sends nothing to the instrument.
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "gpib/gpib_slots.h"
#include "serial/serial_slots.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_close(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (state.interface_kind == tovrin_SERIAL) {
            if (int code = serial::serial_require_open(instrumentID); code != 0) return code;
            serial::serial_close_slot(instrumentID);
            return 0;
        }
        if (int code = gpib::gpib_require_open(instrumentID); code != 0) return code;
        gpib::gpib_close_slot(instrumentID);
        return 0;
    });
}
