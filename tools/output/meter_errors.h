// The meter's error queue as the meter words it: "-113,\"Undefined header\"".
#pragma once

#include <string>
#include <vector>

#include "connection/session.h"

namespace tovrin::cli {

// Reads SYST:ERR? until the meter answers 0 (no error), a query fails, or
// ten entries were read: the queue's entries, oldest first. Empty when the
// queue was empty or could not be read.
std::vector<std::string> read_meter_errors(Session& session);

}  // namespace tovrin::cli
