// Measure: start, stop, and the wait for the end of a measurement with its
// fetch. Over GPIB the wait sleeps in ibwait until the instrument requests
// service (enabled at open for end of conversion and device errors) or the
// bus time-out expires, then serial-polls; over RS-232, which has no service
// request, it polls the two event registers in turn. The whole wait has a
// total bound, so that a meter that keeps answering without ever ending its
// measurement cannot hold the caller.
#include <chrono>

#include "exchange/command_io.h"
#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/monotonic_clock.h"
#include "functions/single_command.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// Status byte bits (IEEE 488.2) as the open enables them, and the request.
constexpr unsigned kEventStatusSummary = 32;
constexpr unsigned kRequestService = 64;
constexpr unsigned kOperationSummary = 128;

// The longest measurement the meter can make: a pause of 255 x 10 ms, then
// 255 averaged readings of two conversions (bipolar current) of 9 line
// periods each at 16.7 Hz: 2.55 s + 255 * 2 * 9 / 16.7 Hz = 277 s (94 s at
// 50 Hz). A reading the call waits for is due at most that long after the
// call began (a measurement started earlier has less to go, a repeating one
// delivers within one measurement time), so a bound of 360 s from the
// call's start cuts none of them. It is looked at before each pass: the
// pass in progress when it passes still runs, over GPIB sleeping out its
// ibwait, at most one bus time-out.
constexpr std::chrono::milliseconds kWaitBound = std::chrono::seconds(360);

// The instrument's own errors 10..60 are reported as 300 + n.
constexpr int kFirstDeviceError = 10;
constexpr int kLastDeviceError = 60;

enum class WaitState {
    CheckEnd,
    ArmWait,
    WaitService,
    SerialPoll,
    ReadEventStatus,
    ReadOperationEvents,
    PollEventStatus,
    PollOperationEvents,
    StopAndReport,
    StopAtBound,
    Fetch,
    Finished,
};

// What one tovrin_meas_read call carries from state to state.
struct MeasurementWait {
    int instrumentID;
    double* measuredValue;
    char* unit;
    std::chrono::milliseconds started;
    int operationEvents = 0;  // replaced by every operation event answer
    int eventStatus = 0;
    unsigned char statusByte = 0;
    int result = 0;
};

WaitState finish(MeasurementWait& wait, int result) {
    wait.result = result;
    return WaitState::Finished;
}

// A failed ibwait or ibrsp ends the wait with iberr; EDVR is 0, which must
// not read as success.
WaitState finish_bus_failure(MeasurementWait& wait, const comm::BusOutcome& outcome) {
    state.driver_status = outcome.iberr != 0 ? outcome.iberr : TOVRIN_ERR_READ;
    return finish(wait, state.driver_status);
}

bool has(int value, int bit) {
    return (value & bit) != 0;
}

bool past_bound(const MeasurementWait& wait) {
    return core::monotonic_clock().now() - wait.started >= kWaitBound;
}

WaitState check_end(MeasurementWait& wait) {
    if (has(wait.operationEvents, tovrin_EOC)) return WaitState::Fetch;
    return state.interface_kind == tovrin_GPIB ? WaitState::ArmWait : WaitState::PollEventStatus;
}

WaitState arm_wait(MeasurementWait& wait) {
    wait.statusByte = 0;
    return WaitState::WaitService;
}

WaitState wait_service(MeasurementWait& wait) {
    if (past_bound(wait)) return WaitState::StopAtBound;
    comm::BusOutcome outcome = comm::gpib_wait_for_service(wait.instrumentID);
    if (outcome.failed) return finish_bus_failure(wait, outcome);
    return WaitState::SerialPoll;
}

// 96 and 192 are the bytes the open's enables produce; any other byte is
// judged by its summary bits, so that a summary left set is always read
// (which clears it) rather than polled again on every time-out.
WaitState serial_poll(MeasurementWait& wait) {
    comm::BusOutcome outcome = comm::gpib_serial_poll(wait.instrumentID, wait.statusByte);
    if (outcome.failed) return finish_bus_failure(wait, outcome);
    if ((wait.statusByte & kEventStatusSummary) != 0) return WaitState::ReadEventStatus;
    if ((wait.statusByte & kOperationSummary) != 0) return WaitState::ReadOperationEvents;
    // A request whose reason is gone: raised for an event that has been read
    // since (the start reads the operation events), and kept by the meter
    // until this poll. The poll has cleared it; wait for the next one.
    if ((wait.statusByte & kRequestService) != 0) return WaitState::WaitService;
    // No summary: a time-out without request. Only a measurement seen running
    // earlier in this call keeps the wait going.
    if (has(wait.operationEvents, tovrin_MEASURING)) return WaitState::WaitService;
    return finish(wait, TOVRIN_ERR_NOT_MEASURING);
}

WaitState read_event_status(MeasurementWait& wait) {
    wait.eventStatus = 0;
    int status = instrument::query_event_status(wait.instrumentID, wait.eventStatus);
    if (status != 0) return finish(wait, status);
    if (has(wait.eventStatus, tovrin_DEVICE_DEP_ERROR)) return WaitState::StopAndReport;
    return WaitState::CheckEnd;
}

WaitState read_operation_events(MeasurementWait& wait) {
    int status = instrument::query_operation_event(wait.instrumentID, wait.operationEvents);
    if (status != 0) return finish(wait, status);
    return WaitState::CheckEnd;
}

WaitState poll_event_status(MeasurementWait& wait) {
    if (past_bound(wait)) return WaitState::StopAtBound;
    wait.eventStatus = 0;
    int status = instrument::query_event_status(wait.instrumentID, wait.eventStatus);
    if (status != 0) return finish(wait, status);
    if (has(wait.eventStatus, tovrin_DEVICE_DEP_ERROR)) return WaitState::StopAndReport;
    return WaitState::PollOperationEvents;
}

// End of conversion wins over a running measurement.
WaitState poll_operation_events(MeasurementWait& wait) {
    int status = instrument::query_operation_event(wait.instrumentID, wait.operationEvents);
    if (status != 0) return finish(wait, status);
    if (has(wait.operationEvents, tovrin_EOC)) return WaitState::Fetch;
    if (has(wait.operationEvents, tovrin_MEASURING)) return WaitState::PollEventStatus;
    return finish(wait, TOVRIN_ERR_NOT_MEASURING);
}

WaitState stop_and_report(MeasurementWait& wait) {
    int status = tovrin_meas_stop(wait.instrumentID);
    if (status != 0) return finish(wait, status);
    if (state.interface_kind == tovrin_SERIAL) {
        // Read only to clear the register in the instrument; the value is
        // not used.
        int ignored = 0;
        status = instrument::query_event_status(wait.instrumentID, ignored);
        if (status != 0) return finish(wait, status);
    }
    int error = tovrin_system_error(wait.instrumentID);
    // The measurement was aborted and nothing fetched: an empty queue must
    // not read as success.
    if (error == 0) return finish(wait, TOVRIN_ERR_EMPTY_ERROR_QUEUE);
    if (error >= kFirstDeviceError && error <= kLastDeviceError) {
        return finish(wait, TOVRIN_ERR_DEVICE_BASE + error);
    }
    return finish(wait, error);
}

// The measurement has not ended within the bound: the meter is stopped so
// that it does not go on measuring (or requesting service) behind the caller.
WaitState stop_at_bound(MeasurementWait& wait) {
    int status = tovrin_meas_stop(wait.instrumentID);
    if (status != 0) return finish(wait, status);
    state.driver_status = TOVRIN_ERR_MEAS_TIMEOUT;
    return finish(wait, TOVRIN_ERR_MEAS_TIMEOUT);
}

WaitState fetch(MeasurementWait& wait) {
    if (comm::query_command(wait.instrumentID, ":FETCH?") != 0) {
        return finish(wait, state.driver_status);
    }
    core::parse_reading(state.command_buffer, *wait.measuredValue, wait.unit, tovrin_MAX_CMD);
    return finish(wait, 0);
}

WaitState step(WaitState current, MeasurementWait& wait) {
    switch (current) {
        case WaitState::CheckEnd:
            return check_end(wait);
        case WaitState::ArmWait:
            return arm_wait(wait);
        case WaitState::WaitService:
            return wait_service(wait);
        case WaitState::SerialPoll:
            return serial_poll(wait);
        case WaitState::ReadEventStatus:
            return read_event_status(wait);
        case WaitState::ReadOperationEvents:
            return read_operation_events(wait);
        case WaitState::PollEventStatus:
            return poll_event_status(wait);
        case WaitState::PollOperationEvents:
            return poll_operation_events(wait);
        case WaitState::StopAndReport:
            return stop_and_report(wait);
        case WaitState::StopAtBound:
            return stop_at_bound(wait);
        case WaitState::Fetch:
            return fetch(wait);
        case WaitState::Finished:
            break;
    }
    return WaitState::Finished;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_start(int instrumentID) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    // The operation event register keeps the end of conversion of an earlier
    // measurement (one stopped, or ended and never read) until it is read.
    // Left there, the wait would take it for the end of this one and fetch
    // the reading that ":INIT" makes stale. Reading the register clears it;
    // before ":INIT", so that the end of this measurement cannot be lost.
    int earlier_events = 0;
    if (instrument::query_operation_event(instrumentID, earlier_events) != 0) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":INIT") != 0) return state.driver_status;
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_stop(int instrumentID) {
    return functions::send_single_command(instrumentID, ":ABORT");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_read(int instrumentID, double* measuredValue,
                                                       char* unit) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    // ibwait and ibrsp go straight to the descriptor; a closed slot has none.
    if (state.interface_kind == tovrin_GPIB && comm::gpib_require_open(instrumentID) != 0) {
        return state.driver_status;
    }
    MeasurementWait wait{.instrumentID = instrumentID,
                         .measuredValue = measuredValue,
                         .unit = unit,
                         .started = core::monotonic_clock().now()};
    WaitState current = WaitState::CheckEnd;
    while (current != WaitState::Finished) current = step(current, wait);
    return wait.result;
}
