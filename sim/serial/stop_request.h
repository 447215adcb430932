// How tovrin-sim learns that it is to end: SIGINT or SIGTERM on POSIX,
// Ctrl+C, Ctrl+Break or the console closing on Windows.
#pragma once

namespace tovrin::sim {

// Call before any thread starts, so that the request comes to the waiter
// and not to whichever thread the system picks.
void prepare_stop_request();
// Returns once the request came.
void wait_for_stop_request();

}  // namespace tovrin::sim
