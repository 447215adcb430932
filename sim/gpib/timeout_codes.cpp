#include "gpib/timeout_codes.h"

#include <cmath>

namespace tovrin::sim {

std::chrono::microseconds timeout_duration(int code) {
    // Whole microseconds: the shortest code is 10 us.
    return std::chrono::microseconds(std::llround(api::kGpibTimeouts[code].seconds * 1e6));
}

}  // namespace tovrin::sim
