// Measure: start, stop, and the wait for the end of a measurement with its
// fetch. The wait asks the bus in use for the instrument's next event: over
// GPIB it sleeps in the bus driver until the instrument requests service
// (enabled at open for end of conversion and device errors) or the bus
// time-out expires; over RS-232, which has no service request, the event
// registers are polled in turn. The whole wait has a total bound, so that a
// meter that keeps answering without ever ending its measurement cannot hold
// the caller.
#include <chrono>

#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "core/monotonic_clock.h"
#include "exchange/command_io.h"
#include "exchange/transport.h"
#include "functions/single_command.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

constexpr char kAbort[] = ":ABORT";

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
    WaitEvent,
    ReadEventStatus,
    ReadOperationEvents,
    Quiet,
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
    exchange::Transport& bus;
    std::chrono::milliseconds started;
    exchange::EventCursor events{};
    int operationEvents = 0;  // replaced by every operation event answer
    int eventStatus = 0;
    core::CallResult result = 0;
};

WaitState finish(MeasurementWait& wait, const core::CallResult& result) {
    wait.result = result;
    return WaitState::Finished;
}

bool has(int value, int bit) {
    return (value & bit) != 0;
}

bool past_bound(const MeasurementWait& wait) {
    return core::monotonic_clock().now() - wait.started >= kWaitBound;
}

WaitState check_end(MeasurementWait& wait) {
    return has(wait.operationEvents, tovrin_EOC) ? WaitState::Fetch : WaitState::WaitEvent;
}

WaitState wait_event(MeasurementWait& wait) {
    if (wait.events.at_pass_start() && past_bound(wait)) return WaitState::StopAtBound;
    exchange::MeasurementEvent event = wait.bus.wait_event(wait.instrumentID, wait.events);
    switch (event.kind) {
        case exchange::MeasurementEvent::kEventStatus:
            return WaitState::ReadEventStatus;
        case exchange::MeasurementEvent::kOperationEvent:
            return WaitState::ReadOperationEvents;
        case exchange::MeasurementEvent::kStaleRequest:
            return WaitState::WaitEvent;
        case exchange::MeasurementEvent::kQuiet:
            return WaitState::Quiet;
        case exchange::MeasurementEvent::kFailure:
            break;
    }
    return finish(wait, event.code);
}

WaitState read_event_status(MeasurementWait& wait) {
    wait.eventStatus = 0;
    int code = instrument::query_event_status(wait.instrumentID, wait.eventStatus);
    if (code != 0) return finish(wait, code);
    if (has(wait.eventStatus, tovrin_DEVICE_DEP_ERROR)) return WaitState::StopAndReport;
    return WaitState::CheckEnd;
}

WaitState read_operation_events(MeasurementWait& wait) {
    int code = instrument::query_operation_event(wait.instrumentID, wait.operationEvents);
    if (code != 0) return finish(wait, code);
    return WaitState::CheckEnd;
}

// Nothing new: only a measurement seen running earlier in this call keeps
// the wait going. End of conversion, looked at first, wins over it.
WaitState quiet(MeasurementWait& wait) {
    if (has(wait.operationEvents, tovrin_MEASURING)) return WaitState::WaitEvent;
    return finish(wait, core::reported(TOVRIN_ERR_NOT_MEASURING));
}

WaitState stop_and_report(MeasurementWait& wait) {
    if (int code = exchange::send_command(wait.instrumentID, kAbort); code != 0) {
        return finish(wait, code);
    }
    if (wait.bus.clears_event_status_after_abort()) {
        int ignored = 0;
        int code = instrument::query_event_status(wait.instrumentID, ignored);
        if (code != 0) return finish(wait, code);
    }
    core::CallResult drained = instrument::drain_error_queue(wait.instrumentID);
    if (drained.status() != 0) return finish(wait, drained);
    int error = drained.returned();
    // The measurement was aborted and nothing fetched: an empty queue must
    // not read as success.
    if (error == 0) return finish(wait, core::reported(TOVRIN_ERR_EMPTY_ERROR_QUEUE));
    if (error >= kFirstDeviceError && error <= kLastDeviceError) {
        return finish(wait, core::reported(TOVRIN_ERR_DEVICE_BASE + error));
    }
    return finish(wait, core::reported(error));
}

// The measurement has not ended within the bound: the meter is stopped so
// that it does not go on measuring (or requesting service) behind the caller.
WaitState stop_at_bound(MeasurementWait& wait) {
    if (int code = exchange::send_command(wait.instrumentID, kAbort); code != 0) {
        return finish(wait, code);
    }
    return finish(wait, TOVRIN_ERR_MEAS_TIMEOUT);
}

WaitState fetch(MeasurementWait& wait) {
    if (int code = exchange::query_command(wait.instrumentID, ":FETCH?"); code != 0) {
        return finish(wait, code);
    }
    core::parse_reading(state.command_buffer, *wait.measuredValue, wait.unit, tovrin_MAX_CMD);
    return finish(wait, 0);
}

WaitState step(WaitState current, MeasurementWait& wait) {
    switch (current) {
        case WaitState::CheckEnd:
            return check_end(wait);
        case WaitState::WaitEvent:
            return wait_event(wait);
        case WaitState::ReadEventStatus:
            return read_event_status(wait);
        case WaitState::ReadOperationEvents:
            return read_operation_events(wait);
        case WaitState::Quiet:
            return quiet(wait);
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
    return functions::send_single_command(__func__, instrumentID, kAbort);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_meas_read(int instrumentID, double* measuredValue,
                                                       char* unit) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        MeasurementWait wait{.instrumentID = instrumentID,
                             .measuredValue = measuredValue,
                             .unit = unit,
                             .bus = exchange::current_transport(),
                             .started = core::monotonic_clock().now()};
        WaitState current = WaitState::CheckEnd;
        while (current != WaitState::Finished) current = step(current, wait);
        return wait.result;
    });
}
