// Starting the simulated meter's serial front inside the tool, on a new pty,
// for --serial with --sim.
#pragma once

#include <memory>
#include <string>

#include "connection/connection_options.h"
#include "connection/sim_control.h"

namespace tovrin::cli {

// Starts the serial meter for options (group/user address, block check) and
// hands back its pty path in device and its controls in control. server
// keeps it running. False with a message when it cannot start.
bool start_serial_sim(const ConnectionOptions& options, std::shared_ptr<void>& server,
                      std::string& device, SimControl& control, std::string& error);

}  // namespace tovrin::cli
