// What went over the wire, for the user to look at after the command:
// --trace, the driver's I/O trace of every bus call, and
// --sim-log, the messages the simulated meter received.
#pragma once

#include <string>

#include "connection/session.h"

namespace tovrin::cli {

// Before the command: switches the trace on when asked. False, with a
// message, when the driver refused it or --sim-log came without --sim.
bool start_wire_log(const ConnectionOptions& options);

// After the command: prints what was asked for on stderr.
void print_wire_log(const Session& session);

// The messages a simulated meter received, on stderr, headed by which meter
// it is ("on COM1"; empty for the session's own).
void print_received(const SimControl& sim, const std::string& where);

}  // namespace tovrin::cli
