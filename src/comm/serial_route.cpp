// The serial route of the message exchange: a command is a text frame
// confirmed with ACK; a query is the same, then a poll for its answer block.
#include "comm/serial_protocol.h"
#include "comm/serial_slots.h"
#include "comm/transport.h"

namespace tovrin::comm {

namespace {

class SerialRoute final : public Transport {
public:
    bool slot_open(int slot) const override { return open_serial_slot(slot) != nullptr; }

    int send_command(int slot, const char* message, std::size_t length) override {
        return serial_send_message(slot, kTextSelect, {message, length});
    }

    int send_query(int slot, const char* message, std::size_t length, char* answer) override {
        // The command frame is acknowledged before the poll goes out.
        int code = serial_send_message(slot, kTextSelect, {message, length});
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
