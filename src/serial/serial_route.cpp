// The serial route of the message exchange: a command is a text frame
// confirmed with ACK; a query is the same, then a poll for its answer block.
// Each exchange runs under its total bound (ExchangeBound).
#include "serial/serial_protocol.h"
#include "serial/serial_slots.h"
#include "exchange/transport.h"

namespace tovrin::comm {

namespace {

class SerialRoute final : public Transport {
public:
    bool slot_open(int slot) const override { return open_serial_slot(slot) != nullptr; }

    int send_command(int slot, const char* message, std::size_t length) override {
        // Refused before anything touches the line, the input flush included.
        if (holds_reserved_byte({message, length})) return TOVRIN_ERR_RESERVED_BYTE;
        ExchangeBound bound(slot);
        return serial_send_message(slot, kTextSelect, {message, length});
    }

    int send_query(int slot, const char* message, std::size_t length, char* answer) override {
        if (holds_reserved_byte({message, length})) return TOVRIN_ERR_RESERVED_BYTE;
        ExchangeBound bound(slot);
        // The command frame is acknowledged before the poll goes out.
        int code = serial_send_message(slot, kTextSelect, {message, length});
        // A failed read leaves what arrived of the answer: nothing yet.
        if (code == TOVRIN_ERR_READ) answer[0] = '\0';
        if (code != 0) return code;
        return serial_poll_answer(slot, kPollSelect, {}, answer);
    }
};

SerialRoute serial_route;

}  // namespace

Transport& serial_transport() {
    return serial_route;
}

}  // namespace tovrin::comm
