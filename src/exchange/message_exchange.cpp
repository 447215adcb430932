#include "exchange/message_exchange.h"

#include <cstring>

#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/transport.h"
#include "tovrin.h"

namespace tovrin::exchange {

using core::state;

namespace {

// Builds message_buffer (the text and one line feed) after the checks that
// keep a text off the wire: a slot that is not open on the current bus
// (232; never a call on descriptor 0 or a free serial slot), a text longer
// than the buffer holds (238; never a cut command). Returns 0 or the code;
// length receives the message's length.
int prepare_message(const Transport& route, int slot, const char* text, std::size_t& length) {
    if (!route.slot_open(slot)) return TOVRIN_ERR_NOT_OPEN;
    std::size_t text_length = strnlen(text, tovrin_MAX_CMD + 1);
    if (text_length > static_cast<std::size_t>(tovrin_MAX_CMD)) return TOVRIN_ERR_TEXT_TOO_LONG;
    // The text may be command_buffer itself; message_buffer is a copy.
    std::memmove(state.message_buffer, text, text_length);
    state.message_buffer[text_length] = '\n';
    state.message_buffer[text_length + 1] = '\0';
    length = text_length + 1;
    return 0;
}

}  // namespace

int send_message(int slot, const char* text) {
    Transport& route = current_transport();
    std::size_t length = 0;
    if (int code = prepare_message(route, slot, text, length); code != 0) return code;
    return route.send_command(slot, state.message_buffer, length);
}

int query(int slot, const char* text, char* answer) {
    Transport& route = current_transport();
    std::size_t length = 0;
    if (int code = prepare_message(route, slot, text, length); code != 0) return code;
    return route.send_query(slot, state.message_buffer, length, answer);
}

}  // namespace tovrin::exchange

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_send_scpi(int instrumentID,
                                                       const char* sendSCPIMessage) {
    return core::exported_call(__func__, instrumentID, [&] {
        return exchange::send_message(instrumentID, sendSCPIMessage);
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_receive_scpi(int instrumentID,
                                                          const char* sendSCPIMessage,
                                                          char* answer_fromSlave) {
    return core::exported_call(__func__, instrumentID, [&] {
        return exchange::query(instrumentID, sendSCPIMessage, answer_fromSlave);
    });
}
