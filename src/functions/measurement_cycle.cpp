// Measure: start, stop, and the wait for the end of a measurement with its
// fetch (measurement_wait.cpp).
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "exchange/waiting_reads.h"
#include "functions/measurement_wait.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_start(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        // The operation event register keeps the end of conversion of an
        // earlier measurement (one stopped, or ended and never read) until it
        // is read. Left there, the wait would take it for the end of this one
        // and fetch the reading that ":INIT" makes stale. Reading the register
        // clears it; before ":INIT", so that the end of this measurement
        // cannot be lost.
        int earlier_events = 0;
        if (int code = instrument::query_operation_event(instrumentID, earlier_events); code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":INIT");
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_stop(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = exchange::send_command(instrumentID, functions::kAbort); code != 0) return code;
        // A read of another thread waiting on this meter ends at its next
        // waking: the meter has stopped, no reading is coming.
        exchange::request_stop(core::call_interface_kind(), instrumentID);
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_read(int instrumentID, double* measuredValue,
                                                       char* unit) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        return functions::wait_and_fetch(instrumentID, measuredValue, unit);
    });
}
