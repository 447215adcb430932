// Reading the instrument's status registers and error queue. Each checks
// instrumentID itself (-1), so that any number is safe.
#pragma once

#include "core/exported_call.h"

namespace tovrin::instrument {

// "*ESR?" into eventStatus. Returns 0 or the failure code; eventStatus is
// left alone when the exchange fails or the answer holds no integer.
int query_event_status(int instrumentID, int& eventStatus);

// ":STAT:OPER:EVEN?" into operationEvents, as query_event_status.
int query_operation_event(int instrumentID, int& operationEvents);

// ":STAT:OPER:COND?" into operationCondition: what the meter is doing now
// (bit 16 while it measures), which reading it does not clear.
int query_operation_condition(int instrumentID, int& operationCondition);

// "SYST:ERR?" until the queue is empty: the first queued error number
// reported (0 for an empty queue), or the failure code of a query (the
// errors read before it dropped).
core::CallResult drain_error_queue(int instrumentID);

// 0 when the execution-error bit of "*ESR?" is clear; otherwise the queue
// drained and its first error reported; or the failure code of a query.
core::CallResult check_execution_error(int instrumentID);

}  // namespace tovrin::instrument
