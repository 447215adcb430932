// What an exported call puts aside while it sleeps without the process lock
// (exported_call.h, run_unlocked): the state of the call in progress that
// lives in process-wide variables, which the calls of other threads use
// meanwhile.
#pragma once

#include "core/failure_detail.h"

namespace tovrin::core {

struct SuspendedCall {
    int depth = 0;
    int pinned_interface = -1;
    CauseText cause;
};

}  // namespace tovrin::core
