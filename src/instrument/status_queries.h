// Reading the instrument's status registers and error queue.
#pragma once

namespace tovrin::instrument {

// "*ESR?" into eventStatus. Returns 0 or the failure status; eventStatus is
// left alone when the exchange fails or the answer holds no integer.
int query_event_status(int instrumentID, int& eventStatus);

// ":STAT:OPER:EVEN?" into operationEvents, as query_event_status.
int query_operation_event(int instrumentID, int& operationEvents);

// 0 when the execution-error bit of "*ESR?" is clear; otherwise the first
// queued error (tovrin_system_error); or the failure status of the query.
int check_execution_error(int instrumentID);

}  // namespace tovrin::instrument
