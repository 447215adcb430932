// A bus route: everything the exported functions need from the bus in use.
// The GPIB route writes and reads through the slot's device descriptor and
// waits in the bus driver for a service request; the serial route wraps
// messages in the addressed block protocol and, having no service request,
// polls the event registers. Each bus's open makes its route current
// (select_transport); tests put a fake route in place.
#pragma once

#include <cstddef>
#include <iterator>

#include "core/exported_call.h"

namespace tovrin::exchange {

class RecordSource;

// What one wait for the instrument's next measurement event met.
struct MeasurementEvent {
    enum Kind {
        kEventStatus,     // the standard event status has news: read "*ESR?"
        kOperationEvent,  // the operation events have news: read ":STAT:OPER:EVEN?"
        kStaleRequest,    // a service request whose event has been read since: wait again
        kQuiet,           // nothing to read (GPIB: a time-out; RS-232: both registers polled)
        kFailure,         // the wait itself failed; code says why
    };
    Kind kind;
    int code;  // 0 unless kFailure
};

// Where one measurement wait stands on its bus. The wait keeps it for the
// whole call, starting from {}; only the route moves it.
struct EventCursor {
    int step = 0;
};

// The wait of a bus without service request: the event registers are polled
// in turn, without pause, kEventStatus then kOperationEvent, then kQuiet once
// both have been read, and so on.
inline MeasurementEvent polled_event(EventCursor& cursor) {
    constexpr MeasurementEvent::Kind kCycle[] = {
        MeasurementEvent::kEventStatus,
        MeasurementEvent::kOperationEvent,
        MeasurementEvent::kQuiet,
    };
    MeasurementEvent event{.kind = kCycle[cursor.step], .code = 0};
    cursor.step = (cursor.step + 1) % static_cast<int>(std::size(kCycle));
    return event;
}

class Transport {
public:
    virtual ~Transport() = default;

    // The interface kind this route serves (tovrin_GPIB, tovrin_SERIAL) and
    // its name in a failure's detail ("GPIB", "RS-232").
    virtual int interface_kind() const = 0;
    virtual const char* bus_name() const = 0;

    // Whether slot names an open instrument on this bus. Never reads past the
    // bus's slot table, whatever the number.
    virtual bool slot_open(int slot) const = 0;

    // Sends message (length bytes, the text with its line feed) to slot,
    // which slot_open has found open (the exchange checks it first, once).
    // Returns 0 or the driver code of the failure.
    virtual int send_command(int slot, const char* message, std::size_t length) = 0;

    // Sends message and reads the answer into answer (tovrin_MAX_CMD bytes)
    // as a text without its closing line end. Returns 0 or the driver code.
    virtual int send_query(int slot, const char* message, std::size_t length, char* answer) = 0;

    // Waits once for the instrument's next measurement event on slot. A slot
    // that is not open on this bus is kFailure with 232 where the wait itself
    // would touch the bus. Runs inside an exported call and lets other
    // threads' calls run while it sleeps (GPIB: ibwait without the process
    // lock; RS-232: the lock handed to waiting threads before each poll).
    virtual MeasurementEvent wait_event(int slot, EventCursor& cursor) = 0;

    // Whether kQuiet is only the end of a sleep (GPIB: the bus time-out,
    // without service request), which says nothing of the measurement, so
    // that the wait asks the meter whether it still measures; or the
    // registers themselves (RS-232: both polled, neither with news).
    virtual bool quiet_is_a_timeout() const = 0;

    // Whether the measurement wait reads "*ESR?" once more after it stopped
    // the meter for a device error (the value unused; the query clears the
    // register in the instrument).
    virtual bool clears_event_status_after_abort() const = 0;

    // Where the cooling read-out takes its records from on this bus.
    virtual RecordSource& record_source() = 0;

    // The firmware revision slot's open kept from the identity, or nullptr
    // when slot names no open instrument on this bus.
    virtual const char* firmware_revision(int slot) const = 0;

    // Releases an open slot (its caller has checked slot_open), sending
    // nothing.
    virtual void close(int slot) = 0;
};

// Each bus's route names itself here when the driver loads, for its
// interface kind.
void register_transport(Transport& route);

// An open's first step, whether or not it succeeds: route becomes the route
// of its interface kind and that kind the process's bus (and the calling
// thread's, when it chose one).
void select_transport(Transport& route);

// The route of the call in progress: of the bus it pinned, else of the
// calling thread's choice, else of the most recent open. A bus the driver
// was built without has a route with no slot open. Inline: every exchange
// asks.
Transport& current_transport();

// Replaces the route of one interface kind; nullptr restores the bus's own.
// Tests only.
void set_transport(int kind, Transport* transport);

namespace detail {
// The route of each interface kind: a test's, else the bus's own (nullptr:
// neither), kept up to date by register_transport and set_transport; and
// the route with no slot open for a kind that has none.
extern Transport* routes[2];
Transport& unopened_route(int kind);
}  // namespace detail

inline Transport& current_transport() {
    const int kind = core::call_interface_kind();
    Transport* route = detail::routes[kind];
    return route != nullptr ? *route : detail::unopened_route(kind);
}

}  // namespace tovrin::exchange
