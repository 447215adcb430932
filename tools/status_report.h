// Turning a driver status into a one-line message and an exit status.
#pragma once

#include <string>

namespace tovrin::cli {

// "error 231 (ERR_READ): reading from the instrument failed ..."
std::string describe_status(int status);

// Prints what failed to stderr and returns the tool's exit status (1).
int report_failure(const std::string& what, int status);

}  // namespace tovrin::cli
