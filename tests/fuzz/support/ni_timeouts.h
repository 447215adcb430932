// How long a GPIB call that times out waits, by NI-488.2 time-out code: T0
// (none) to T1000s, in milliseconds, at least one for any call. Header-only:
// the fuzzing NI-488.2 library uses it too.
#pragma once

namespace tovrin::fuzz {

inline constexpr int kTimeoutT10s = 13;

// A code outside T0..T1000s waits as T10s, the descriptor's default.
inline long long timeout_milliseconds(int code) {
    constexpr long long kMilliseconds[] = {
        1, 1, 1, 1, 1, 1, 3, 10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000, 300000, 1000000,
    };
    constexpr int kCodes = static_cast<int>(sizeof kMilliseconds / sizeof kMilliseconds[0]);
    return kMilliseconds[code >= 0 && code < kCodes ? code : kTimeoutT10s];
}

}  // namespace tovrin::fuzz
