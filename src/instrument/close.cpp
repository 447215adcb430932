// tovrin_close: releases the slot on the side the call's bus selects.
// Closing sends nothing to the instrument.
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/waiting_reads.h"
#include "gpib/gpib_slots.h"
#include "serial/serial_slots.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_close(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&]() -> int {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        const int kind = core::call_interface_kind();
        const bool serial = kind == tovrin_SERIAL;
        if (int code = serial ? serial::serial_require_open(instrumentID)
                              : gpib::gpib_require_open(instrumentID);
            code != 0) {
            return code;
        }
        // A read of another thread sleeps on the descriptor or port.
        if (exchange::read_waiting_on(kind, instrumentID)) return TOVRIN_ERR_BUSY;
        if (serial) {
            serial::serial_close_slot(instrumentID);
        } else {
            gpib::gpib_close_slot(instrumentID);
        }
        return 0;
    });
}
