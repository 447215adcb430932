// What went over the wire, for the user to look at after the command:
// --trace, the driver's I/O trace (where the driver keeps one), and
// --sim-log, the messages the simulated meter received.
#pragma once

#include "session.h"

namespace tovrin::cli {

// Before the command: switches the trace on when asked. False, with a
// message, when it was asked of a driver that has none.
bool start_wire_log(const ConnectionOptions& options);

// After the command: prints what was asked for on stderr.
void print_wire_log(const Session& session);

}  // namespace tovrin::cli
