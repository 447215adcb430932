#include "gpib/gpib_event_wait.h"

#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "gpib/gpib_state.h"
#include "tovrin.h"

namespace tovrin::gpib {

namespace {

using Event = exchange::MeasurementEvent;

// Status byte bits (IEEE 488.2) as the open enables them, and the request.
constexpr unsigned kEventStatusSummary = 32;
constexpr unsigned kRequestService = 64;
constexpr unsigned kOperationSummary = 128;

// What a status byte says, judged by its bits in this order. 96 and 192 are
// the bytes the open's enables produce; any other byte is judged by its
// summary bits, so that a summary left set is always read (which clears it)
// rather than polled again on every time-out. A request without a summary
// was raised for an event that has been read since (the start reads the
// operation events) and kept by the meter until this poll, which cleared
// it. No bit of these: a time-out without request.
struct StatusByteRule {
    unsigned bit;
    Event::Kind kind;
};

constexpr StatusByteRule kStatusByteRules[] = {
    {.bit = kEventStatusSummary, .kind = Event::kEventStatus},
    {.bit = kOperationSummary, .kind = Event::kOperationEvent},
    {.bit = kRequestService, .kind = Event::kStaleRequest},
};

Event bus_failure(const BusOutcome& outcome) {
    return Event{.kind = Event::kFailure,
                 .code = outcome.iberr != 0 ? outcome.iberr : TOVRIN_ERR_READ};
}

}  // namespace

exchange::MeasurementEvent gpib_wait_event(int slot) {
    // ibwait and ibrsp go straight to the descriptor; a closed slot has none.
    const GpibSlot* entry = open_gpib_slot(slot);
    if (entry == nullptr) return Event{.kind = Event::kFailure, .code = TOVRIN_ERR_NOT_OPEN};
    if (BusOutcome waited = gpib_wait_for_service(*entry); waited.failed) {
        return bus_failure(waited);
    }
    unsigned char status_byte = 0;
    if (BusOutcome polled = gpib_serial_poll(*entry, status_byte); polled.failed) {
        return bus_failure(polled);
    }
    for (const StatusByteRule& rule : kStatusByteRules) {
        if ((status_byte & rule.bit) != 0) return Event{.kind = rule.kind, .code = 0};
    }
    return Event{.kind = Event::kQuiet, .code = 0};
}

}  // namespace tovrin::gpib
