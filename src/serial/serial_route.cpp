// The serial route: a command is a text frame confirmed with ACK; a query is
// the same, then a poll for its answer block. Each exchange resolves its
// slot once and runs under its total bound (ExchangeBound). Without service
// request, the measurement wait polls the event registers.
#include "serial/serial_route.h"

#include "core/exported_call.h"
#include "exchange/record_source.h"
#include "exchange/transport.h"
#include "serial/serial_protocol.h"
#include "serial/serial_record_source.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"

namespace tovrin::serial {

namespace {

class SerialRoute final : public exchange::Transport {
public:
    int interface_kind() const override { return tovrin_SERIAL; }
    const char* bus_name() const override { return "RS-232"; }

    bool slot_open(int slot) const override { return open_serial_slot(slot) != nullptr; }

    void close(int slot) override { serial_close_slot(slot); }

    int send_command(int slot, const char* message, std::size_t length) override {
        // Refused before anything touches the line, the input flush included.
        if (holds_reserved_byte({message, length})) return TOVRIN_ERR_RESERVED_BYTE;
        const SerialSlot* entry = open_serial_slot(slot);
        if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
        ExchangeBound bound(*entry);
        return serial_send_message(*entry, kTextSelect, {message, length});
    }

    int send_query(int slot, const char* message, std::size_t length, char* answer) override {
        if (holds_reserved_byte({message, length})) return TOVRIN_ERR_RESERVED_BYTE;
        const SerialSlot* entry = open_serial_slot(slot);
        if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
        ExchangeBound bound(*entry);
        // The command frame is acknowledged before the poll goes out.
        int code = serial_send_message(*entry, kTextSelect, {message, length});
        // A failed read leaves what arrived of the answer: nothing yet.
        if (code == TOVRIN_ERR_READ) answer[0] = '\0';
        if (code != 0) return code;
        return serial_poll_answer(*entry, kPollSelect, {}, answer);
    }

    // Polls without pause, but hands the lock to other threads' calls
    // before each poll: a measurement of minutes does not hold them.
    exchange::MeasurementEvent wait_event(int /*slot*/, exchange::EventCursor& cursor) override {
        core::let_waiting_calls_in();
        return exchange::polled_event(cursor);
    }

    bool quiet_is_a_timeout() const override { return false; }

    bool clears_event_status_after_abort() const override { return true; }

    exchange::RecordSource& record_source() override { return serial_record_source(); }

    const char* firmware_revision(int slot) const override {
        const SerialSlot* entry = open_serial_slot(slot);
        return entry != nullptr ? entry->firmwareRevision : nullptr;
    }
};

SerialRoute serial_route;
[[maybe_unused]] const bool route_registered = (exchange::register_transport(serial_route), true);

}  // namespace

exchange::Transport& serial_transport() {
    return serial_route;
}

}  // namespace tovrin::serial
