#include "instrument/status_queries.h"

#include "exchange/command_io.h"
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "tovrin.h"

using tovrin::core::state;

namespace tovrin::instrument {

namespace {

// A real error queue holds a handful of entries; the bound keeps a meter
// that never answers 0 from holding the caller.
constexpr int kMaxErrorQueries = 100;

int query_register(int instrumentID, const char* query, int& value) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (comm::query_command(instrumentID, query) != 0) return state.driver_status;
    core::parse_int(state.command_buffer, value);
    return 0;
}

}  // namespace

int query_event_status(int instrumentID, int& eventStatus) {
    return query_register(instrumentID, "*ESR?", eventStatus);
}

int query_operation_event(int instrumentID, int& operationEvents) {
    return query_register(instrumentID, ":STAT:OPER:EVEN?", operationEvents);
}

int check_execution_error(int instrumentID) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    int eventStatus = 0;
    int result = query_event_status(instrumentID, eventStatus);
    if (result != 0) return result;
    if ((eventStatus & tovrin_EXECUATION_ERROR) != 0) return tovrin_system_error(instrumentID);
    return 0;
}

}  // namespace tovrin::instrument

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_error(int instrumentID) {
    using namespace tovrin;
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    int first_error = 0;
    for (int query = 0; query < instrument::kMaxErrorQueries; ++query) {
        if (comm::query_command(instrumentID, "SYST:ERR?") != 0) return state.driver_status;
        int error = 0;
        // An empty answer, or one that does not begin with an integer, ends
        // the drain like an empty queue.
        if (core::parse_int(state.command_buffer, error) == nullptr || error == 0) break;
        if (first_error == 0) first_error = error;
    }
    return first_error;
}
