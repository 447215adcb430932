// How the exported functions send their commands: format the pattern into
// command_buffer, then hand it to tovrin_send_scpi or tovrin_receive_scpi.
#pragma once

#include <initializer_list>

#include "core/command_format.h"

namespace tovrin::comm {

// Sends one command. Returns driver_status: 0, 238 when the formatted text
// does not fit (nothing sent), or the transport's code.
int send_command(int instrumentID, const char* pattern,
                 std::initializer_list<core::CommandArg> args = {});

// Sends one query; the answer lands in command_buffer. Returns driver_status.
int query_command(int instrumentID, const char* pattern,
                  std::initializer_list<core::CommandArg> args = {});

}  // namespace tovrin::comm
