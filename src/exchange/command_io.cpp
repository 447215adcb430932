#include "exchange/command_io.h"

#include "core/driver_state.h"
#include "tovrin.h"

namespace tovrin::comm {

using core::state;

int send_command(int instrumentID, const char* pattern,
                 std::initializer_list<core::CommandArg> args) {
    if (core::format_command(pattern, args) != 0) return state.driver_status;
    return tovrin_send_scpi(instrumentID, state.command_buffer);
}

int query_command(int instrumentID, const char* pattern,
                  std::initializer_list<core::CommandArg> args) {
    if (core::format_command(pattern, args) != 0) return state.driver_status;
    return tovrin_receive_scpi(instrumentID, state.command_buffer, state.command_buffer);
}

}  // namespace tovrin::comm
