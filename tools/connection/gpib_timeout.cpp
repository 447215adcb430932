#include "connection/gpib_timeout.h"

#include <cmath>

namespace tovrin::cli {

namespace {

// A second given as 0.3 is 0.29999999999999999 as a double: it still takes
// T300ms, not the next code.
constexpr double kRelativeSlack = 1e-9;

}  // namespace

std::optional<int> gpib_timeout_code(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return std::nullopt;
    for (int code = api::kGpibTimeoutShortest; code <= api::kGpibTimeoutLongest; ++code) {
        if (seconds <= api::kGpibTimeouts[code].seconds * (1.0 + kRelativeSlack)) return code;
    }
    return std::nullopt;
}

double gpib_timeout_seconds(int code) {
    const api::GpibTimeout* entry = api::find_gpib_timeout(code);
    return entry != nullptr ? entry->seconds : 0.0;
}

std::string gpib_timeout_name(int code) {
    const api::GpibTimeout* entry = api::find_gpib_timeout(code);
    return entry != nullptr ? entry->name : "T?";
}

}  // namespace tovrin::cli
