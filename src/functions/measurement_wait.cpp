// The measurement wait asks the bus in use for the instrument's next event:
// over GPIB it sleeps in the bus driver until the instrument requests service
// (enabled at open for end of conversion and device errors) or the bus
// time-out expires; over RS-232, which has no service request, the event
// registers are polled in turn. It sleeps without the process lock (the bus
// does), so other threads' calls go on meanwhile; a tovrin_meas_stop of one
// of them ends it. The whole wait has a total bound, so that a meter that
// keeps answering without ever ending its measurement cannot hold the caller.
#include "functions/measurement_wait.h"

#include <algorithm>
#include <chrono>

#include "core/answer_parser.h"
#include "core/driver_state.h"
#include "core/monotonic_clock.h"
#include "exchange/command_io.h"
#include "exchange/transport.h"
#include "exchange/waiting_reads.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

namespace tovrin::functions {

using core::state;

namespace {

// The longest measurement the meter can make: a pause of 255 x 10 ms, then
// 255 averaged readings of two conversions (bipolar current) of 9 line
// periods each at 16.7 Hz: 2.55 s + 255 * 2 * 9 / 16.7 Hz = 277 s (94 s at
// 50 Hz). A reading the call waits for is due at most that long after the
// call began (a measurement started earlier has less to go, a repeating one
// delivers within one measurement time), so a bound of 360 s from the
// call's start cuts none of them. It is looked at before each wait on the
// bus, which over RS-232 is each register poll: the exchange or the sleep
// in progress when it passes still runs (over GPIB one ibwait, at most one
// bus time-out; over RS-232 one exchange).
constexpr std::chrono::milliseconds kWaitBound = std::chrono::seconds(360);

// A meter that requests service again and again without news is polled
// less and less often: the sleep doubles from the first to the last.
constexpr std::chrono::milliseconds kFirstBackOff{1};
constexpr std::chrono::milliseconds kLastBackOff{100};

// The instrument's own errors 10..60 are reported as 300 + n.
constexpr int kFirstDeviceError = 10;
constexpr int kLastDeviceError = 60;

enum class WaitState {
    CheckEnd,
    WaitEvent,
    BackOff,
    ReadEventStatus,
    ReadOperationEvents,
    Quiet,
    ReadCondition,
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
    const exchange::WaitingRead& registration;
    std::chrono::milliseconds started;
    exchange::EventCursor events{};
    int operationEvents = 0;  // replaced by every operation event answer
    int eventStatus = 0;
    std::chrono::milliseconds back_off{0};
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

// Another thread's tovrin_meas_stop has stopped the meter: nothing more is
// sent, and no reading is fetched.
WaitState stopped(MeasurementWait& wait) {
    return finish(wait, TOVRIN_ERR_MEAS_STOPPED);
}

WaitState check_end(MeasurementWait& wait) {
    return has(wait.operationEvents, tovrin_EOC) ? WaitState::Fetch : WaitState::WaitEvent;
}

WaitState wait_event(MeasurementWait& wait) {
    if (wait.registration.stop_requested()) return stopped(wait);
    if (past_bound(wait)) return WaitState::StopAtBound;
    exchange::MeasurementEvent event = wait.bus.wait_event(wait.instrumentID, wait.events);
    // The bus slept without the lock: a stop may have come meanwhile.
    if (wait.registration.stop_requested()) return stopped(wait);
    if (event.kind != exchange::MeasurementEvent::kStaleRequest) {
        wait.back_off = std::chrono::milliseconds{0};
    }
    switch (event.kind) {
        case exchange::MeasurementEvent::kEventStatus:
            return WaitState::ReadEventStatus;
        case exchange::MeasurementEvent::kOperationEvent:
            return WaitState::ReadOperationEvents;
        case exchange::MeasurementEvent::kStaleRequest:
            return WaitState::BackOff;
        case exchange::MeasurementEvent::kQuiet:
            return WaitState::Quiet;
        case exchange::MeasurementEvent::kFailure:
            break;
    }
    return finish(wait, event.code);
}

// A request whose event has been read since: the meter may keep raising it,
// so the next wait comes after a pause, longer each time, without the lock.
WaitState back_off(MeasurementWait& wait) {
    wait.back_off = std::clamp(wait.back_off * 2, kFirstBackOff, kLastBackOff);
    const std::chrono::milliseconds pause = wait.back_off;
    core::run_unlocked([pause] { core::monotonic_clock().sleep_for(pause); });
    return WaitState::WaitEvent;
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

// Nothing new: a measurement seen running earlier in this call keeps the
// wait going. End of conversion, looked at first, wins over it. Over GPIB
// nothing new is only a bus time-out, which a measurement longer than the
// time-out meets on every pass: the meter is asked whether it measures.
WaitState quiet(MeasurementWait& wait) {
    if (has(wait.operationEvents, tovrin_MEASURING)) return WaitState::WaitEvent;
    if (wait.bus.quiet_is_a_timeout()) return WaitState::ReadCondition;
    return finish(wait, core::reported(TOVRIN_ERR_NOT_MEASURING));
}

WaitState read_condition(MeasurementWait& wait) {
    int condition = 0;
    int code = instrument::query_operation_condition(wait.instrumentID, condition);
    if (code != 0) return finish(wait, code);
    if (has(condition, tovrin_MEASURING)) return WaitState::WaitEvent;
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
        case WaitState::BackOff:
            return back_off(wait);
        case WaitState::ReadEventStatus:
            return read_event_status(wait);
        case WaitState::ReadOperationEvents:
            return read_operation_events(wait);
        case WaitState::Quiet:
            return quiet(wait);
        case WaitState::ReadCondition:
            return read_condition(wait);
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

core::CallResult wait_and_fetch(int instrumentID, double* measuredValue, char* unit) {
    // The bus and slot of the whole wait: another thread's open of the other
    // bus while this one sleeps does not redirect it.
    core::pin_call_interface();
    const exchange::WaitingRead registration(core::call_interface_kind(), instrumentID);
    if (!registration.registered()) return TOVRIN_ERR_BUSY;
    MeasurementWait wait{.instrumentID = instrumentID,
                         .measuredValue = measuredValue,
                         .unit = unit,
                         .bus = exchange::current_transport(),
                         .registration = registration,
                         .started = core::monotonic_clock().now()};
    WaitState current = WaitState::CheckEnd;
    while (current != WaitState::Finished) current = step(current, wait);
    return wait.result;
}

}  // namespace tovrin::functions
