// What went over the wire, for the user to look at after the command:
// --trace, the driver's I/O trace of every bus call, and
// --sim-log, the messages the simulated meter received.
#pragma once

#include "session.h"

namespace tovrin::cli {

// Before the command: switches the trace on when asked. False, with a
// message, when the driver refused it or --sim-log came without --sim.
bool start_wire_log(const ConnectionOptions& options);

// After the command: prints what was asked for on stderr.
void print_wire_log(const Session& session);

}  // namespace tovrin::cli
