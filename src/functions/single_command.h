// The whole of the many exported functions that take only instrumentID and
// send one fixed command.
#pragma once

namespace tovrin::functions {

// Checks instrumentID (-1), sends command. Returns 0 or driver_status.
int send_single_command(int instrumentID, const char* command);

}  // namespace tovrin::functions
