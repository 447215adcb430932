#include "instrument/status_queries.h"

#include <chrono>

#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/monotonic_clock.h"
#include "exchange/command_io.h"
#include "tovrin.h"

using tovrin::core::state;

namespace tovrin::instrument {

namespace {

// A real error queue holds a handful of entries; the bounds keep a meter
// that never answers 0 from holding the caller: in count, and in time for
// one that answers each query just inside the time-out (a sound queue of 20
// entries takes some 10 s on the slowest line, 1200 baud).
constexpr int kMaxErrorQueries = 100;
constexpr std::chrono::milliseconds kErrorDrainBound = std::chrono::seconds(60);

int query_register(int instrumentID, const char* query, int& value) {
    if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
        return code;
    }
    if (int code = exchange::query_command(instrumentID, query); code != 0) return code;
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

int query_operation_condition(int instrumentID, int& operationCondition) {
    return query_register(instrumentID, ":STAT:OPER:COND?", operationCondition);
}

core::CallResult drain_error_queue(int instrumentID) {
    if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
        return code;
    }
    int first_error = 0;
    const std::chrono::milliseconds started = core::monotonic_clock().now();
    for (int query = 0; query < kMaxErrorQueries; ++query) {
        if (core::monotonic_clock().now() - started >= kErrorDrainBound) break;
        if (int code = exchange::query_command(instrumentID, "SYST:ERR?"); code != 0) return code;
        int error = 0;
        // An empty answer, or one that does not begin with an integer, ends
        // the drain like an empty queue.
        if (core::parse_int(state.command_buffer, error) == nullptr || error == 0) break;
        if (first_error == 0) first_error = error, core::note_cause("the meter's error queue: "), core::add_to_cause(state.command_buffer);
    }
    return core::reported(first_error);
}

core::CallResult check_execution_error(int instrumentID) {
    int eventStatus = 0;
    if (int code = query_event_status(instrumentID, eventStatus); code != 0) return code;
    if ((eventStatus & tovrin_EXECUATION_ERROR) != 0) return drain_error_queue(instrumentID);
    return 0;
}

}  // namespace tovrin::instrument
