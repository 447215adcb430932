// The one process-wide lock around every exported call, and a name for the
// calling thread. Each operating system's backend (src/platform/) defines
// them; core only uses them.
#pragma once

#include <cstdint>

namespace tovrin::core {

// Takes the lock, waiting for it. The thread holding it may take it again;
// each take is paired with one release.
void lock_process();
void unlock_process();

// A number that names the calling thread for as long as it runs (a later
// thread may get the same number).
std::uint64_t current_thread_key();

}  // namespace tovrin::core
