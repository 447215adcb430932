#include "gpib/gpib_event_wait.h"

#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "tovrin.h"

namespace tovrin::gpib {

namespace {

// Status byte bits (IEEE 488.2) as the open enables them, and the request.
constexpr unsigned kEventStatusSummary = 32;
constexpr unsigned kRequestService = 64;
constexpr unsigned kOperationSummary = 128;

exchange::MeasurementEvent event(exchange::MeasurementEvent::Kind kind) {
    return exchange::MeasurementEvent{.kind = kind, .code = 0};
}

exchange::MeasurementEvent bus_failure(const BusOutcome& outcome) {
    return exchange::MeasurementEvent{.kind = exchange::MeasurementEvent::kFailure,
                                      .code = outcome.iberr != 0 ? outcome.iberr : TOVRIN_ERR_READ};
}

}  // namespace

exchange::MeasurementEvent gpib_wait_event(int slot) {
    // ibwait and ibrsp go straight to the descriptor; a closed slot has none.
    const core::GpibSlot* entry = open_gpib_slot(slot);
    if (entry == nullptr) {
        return exchange::MeasurementEvent{.kind = exchange::MeasurementEvent::kFailure,
                                          .code = TOVRIN_ERR_NOT_OPEN};
    }
    if (BusOutcome waited = gpib_wait_for_service(*entry); waited.failed) {
        return bus_failure(waited);
    }
    unsigned char status_byte = 0;
    if (BusOutcome polled = gpib_serial_poll(*entry, status_byte); polled.failed) {
        return bus_failure(polled);
    }
    // 96 and 192 are the bytes the open's enables produce; any other byte is
    // judged by its summary bits, so that a summary left set is always read
    // (which clears it) rather than polled again on every time-out.
    if ((status_byte & kEventStatusSummary) != 0)
        return event(exchange::MeasurementEvent::kEventStatus);
    if ((status_byte & kOperationSummary) != 0)
        return event(exchange::MeasurementEvent::kOperationEvent);
    // A request whose reason is gone: raised for an event that has been read
    // since (the start reads the operation events), and kept by the meter
    // until this poll. The poll has cleared it.
    if ((status_byte & kRequestService) != 0)
        return event(exchange::MeasurementEvent::kStaleRequest);
    // No summary: a time-out without request.
    return event(exchange::MeasurementEvent::kQuiet);
}

}  // namespace tovrin::gpib
