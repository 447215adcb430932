// The cause of a failed bus call for the last-failure detail: the call and
// the NI-488.2 error name of iberr.
#pragma once

namespace tovrin::gpib {

// Notes "<call> <name> (iberr <n>)", or what a time-out of ibrd means.
void note_bus_failure(const char* call);

// Notes a read the library reported as done with a count that cannot be:
// none at all, or one outside 0..asked.
void note_bad_count(const char* call, long count, long asked);

}  // namespace tovrin::gpib
