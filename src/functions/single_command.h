// The whole of the many exported functions that take only instrumentID and
// send one fixed command.
#pragma once

namespace tovrin::functions {

// The exported call `function`: checks instrumentID (-1), sends command.
// Returns 0 or the failure code.
int send_single_command(const char* function, int instrumentID, const char* command);

}  // namespace tovrin::functions
