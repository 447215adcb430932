#include "exchange/command_io.h"

#include "core/driver_state.h"
#include "exchange/message_exchange.h"

namespace tovrin::exchange {

using core::state;

int send_command(int instrumentID, const char* pattern,
                 std::initializer_list<core::CommandArg> args) {
    if (int code = core::format_command(pattern, args); code != 0) return code;
    return send_message(instrumentID, state.command_buffer);
}

int query_command(int instrumentID, const char* pattern,
                  std::initializer_list<core::CommandArg> args) {
    if (int code = core::format_command(pattern, args); code != 0) return code;
    return query(instrumentID, state.command_buffer, state.command_buffer);
}

}  // namespace tovrin::exchange
