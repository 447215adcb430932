// How long a GPIB call that times out waits, by NI-488.2 time-out code: T0
// (none) to T1000s from the API description's table, in milliseconds, at
// least one for any call. Header-only: the fuzzing NI-488.2 library uses it
// too.
#pragma once

#include "tovrin_gpib_timeouts.h"

namespace tovrin::fuzz {

inline constexpr int kTimeoutT10s = api::kGpibT10s;

// A code outside T0..T1000s waits as T10s, the descriptor's default; TNONE
// and the codes under a millisecond wait one.
inline long long timeout_milliseconds(int code) {
    const api::GpibTimeout* entry = api::find_gpib_timeout(code);
    if (entry == nullptr) entry = api::find_gpib_timeout(kTimeoutT10s);
    long long milliseconds = static_cast<long long>(entry->seconds * 1000.0 + 0.5);
    return milliseconds > 0 ? milliseconds : 1;
}

}  // namespace tovrin::fuzz
