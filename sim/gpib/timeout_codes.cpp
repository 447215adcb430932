#include "gpib/timeout_codes.h"

namespace tovrin::sim {

namespace {

// T10us, T30us, T100us, ... T1000s: 1, 3, 10 in each decade.
constexpr long long kMicroseconds[kMaxTimeoutCode + 1] = {
    0,      10,     30,      100,     300,      1000,     3000,      10000,     30000,
    100000, 300000, 1000000, 3000000, 10000000, 30000000, 100000000, 300000000, 1000000000};

}  // namespace

std::chrono::microseconds timeout_duration(int code) {
    return std::chrono::microseconds(kMicroseconds[code]);
}

}  // namespace tovrin::sim
