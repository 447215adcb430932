// The end of a command's session: after an interruption the meter back to
// local and closed; what --trace and --sim-log asked for; the exit status.
#pragma once

#include "connection/session.h"

namespace tovrin::cli {

// Returns exit_status, or the interruption's when one came.
int end_session(Session& session, int exit_status);

}  // namespace tovrin::cli
