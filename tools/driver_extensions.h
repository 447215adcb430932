// The driver calls the tool uses where the library has them: a status's
// text (tovrin_error_message), the detail of the latest failure
// (tovrin_error_detail) and the I/O trace (tovrin_trace_enable,
// tovrin_trace_read). tools/CMakeLists.txt looks for each in tovrin.h and
// defines TOVRIN_CLI_HAS_...; without one, the tool falls back to its own
// table or goes without.
#pragma once

#include <string>

namespace tovrin::cli {

// The driver's text of any status code from its own table.
std::string driver_status_text(int status);

// The driver's whole message for a status ("231 ERR_READ: reading from the
// instrument failed (time-out included)", each reading of a value that has
// several), from tovrin_error_message; empty where the driver has none.
std::string driver_status_message(int status);

// What the driver knows of the calling thread's latest failure (function,
// instrument, bus, cause); empty when it cannot say.
std::string driver_failure_detail();

// Whether this driver keeps an I/O trace.
bool driver_has_trace();
// Switches the trace on; false when the driver has none or refused.
bool driver_trace_enable();
// Everything traced since the last read, as text lines.
std::string driver_trace_read();

}  // namespace tovrin::cli
