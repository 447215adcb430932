// The cause of a failed bus call for the last-failure detail: the call and
// the NI-488.2 error name of iberr.
#pragma once

namespace tovrin::gpib {

// Notes "<call> <name> (iberr <n>)", or what a time-out of ibrd means.
void note_bus_failure(const char* call);

// Notes why the library's ibdev gave no descriptor for an open of address:
// "ibdev(board 0, address 5): EDVR: No such file or directory (errno 2)".
// linux-gpib reports a board it cannot reach as EDVR with the system's errno
// in ibcntl; errno 0 there means it gave no cause (most often no
// configuration file).
void note_ibdev_failure(int address);

// Notes a read the library reported as done with a count that cannot be:
// none at all, or one outside 0..asked.
void note_bad_count(const char* call, long count, long asked);

}  // namespace tovrin::gpib
