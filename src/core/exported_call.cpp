#include "core/exported_call.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/process_lock.h"

namespace tovrin::core {

namespace {
// Exported calls in progress on the thread that holds the lock; only that
// thread touches it, so it needs no per-thread storage of its own.
int call_depth = 0;
}  // namespace

void begin_exported_call() {
    lock_process();
    if (call_depth++ == 0) begin_failure_detail();
}

int end_exported_call(const char* function, int instrumentID, const CallResult& result) {
    state.driver_status = result.status();
    // A failure, or an instrument error the call read on the way (the
    // meter's own text noted) and returns in the status's place.
    const bool failed = result.status() != 0 || (result.returned() != 0 && cause_noted());
    if (--call_depth == 0 && failed) {
        keep_failure_detail(function, instrumentID, result.returned());
    }
    const int returned = result.returned();
    unlock_process();
    return returned;
}

}  // namespace tovrin::core
