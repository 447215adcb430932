// tovrin_send_scpi and tovrin_receive_scpi: the one path by which every
// command reaches the instrument, over the route interface_kind selects.
#include <cstring>

#include "exchange/transport.h"
#include "core/driver_state.h"
#include "tovrin.h"

namespace tovrin::comm {

using core::state;

namespace {

// Builds message_buffer (the text and one line feed) after the checks that
// keep a text off the wire: a slot that is not open on the current bus
// (232; never a call on descriptor 0 or a free serial slot), a text longer
// than the buffer holds (238; never a cut command). Returns the message
// length, or 0 with driver_status set.
std::size_t prepare_message(Transport& route, int instrumentID, const char* text) {
    if (!route.slot_open(instrumentID)) {
        state.driver_status = TOVRIN_ERR_NOT_OPEN;
        return 0;
    }
    std::size_t length = strnlen(text, tovrin_MAX_CMD + 1);
    if (length > static_cast<std::size_t>(tovrin_MAX_CMD)) {
        state.driver_status = TOVRIN_ERR_TEXT_TOO_LONG;
        return 0;
    }
    // The text may be command_buffer itself; message_buffer is a copy.
    std::memmove(state.message_buffer, text, length);
    state.message_buffer[length] = '\n';
    state.message_buffer[length + 1] = '\0';
    return length + 1;
}

}  // namespace

}  // namespace tovrin::comm

using tovrin::comm::current_transport;
using tovrin::comm::Transport;
using tovrin::core::state;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_send_scpi(int instrumentID,
                                                       const char* sendSCPIMessage) {
    state.driver_status = 0;
    Transport& route = current_transport();
    std::size_t length = tovrin::comm::prepare_message(route, instrumentID, sendSCPIMessage);
    if (length == 0) return state.driver_status;
    state.driver_status = route.send_command(instrumentID, state.message_buffer, length);
    return state.driver_status;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_receive_scpi(int instrumentID,
                                                          const char* sendSCPIMessage,
                                                          char* answer_fromSlave) {
    state.driver_status = 0;
    Transport& route = current_transport();
    std::size_t length = tovrin::comm::prepare_message(route, instrumentID, sendSCPIMessage);
    if (length == 0) return state.driver_status;
    state.driver_status =
        route.send_query(instrumentID, state.message_buffer, length, answer_fromSlave);
    return state.driver_status;
}
