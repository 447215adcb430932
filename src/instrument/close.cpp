// tovrin_close: releases the slot on the side of the call's bus. Closing
// sends nothing to the instrument.
#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "exchange/transport.h"
#include "exchange/waiting_reads.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_close(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&]() -> int {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        exchange::Transport& route = exchange::current_transport();
        if (!route.slot_open(instrumentID)) return TOVRIN_ERR_NOT_OPEN;
        // A read of another thread sleeps on the descriptor or port.
        if (exchange::read_waiting_on(route.interface_kind(), instrumentID)) {
            return TOVRIN_ERR_BUSY;
        }
        route.close(instrumentID);
        return 0;
    });
}
