// What the driver tells about a status and a failure, and its I/O trace:
// tovrin_error_message, tovrin_error_detail, tovrin_trace_enable and
// tovrin_trace_read, wrapped for the tool.
#pragma once

#include <string>

namespace tovrin::cli {

// The driver's message for any status, each reading of a value that has
// several: "231 ERR_READ: reading from the instrument failed (time-out
// included)".
std::string driver_status_message(int status);

// What the driver knows of the calling thread's latest failure (function,
// instrument, bus, cause); empty when it cannot say.
std::string driver_failure_detail();

// Switches the trace on; false when the driver refused.
bool driver_trace_enable();
// Switches it off; what it recorded stays for driver_trace_read.
bool driver_trace_disable();
// Everything traced since the last read, as text lines.
std::string driver_trace_read();

}  // namespace tovrin::cli
