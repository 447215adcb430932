#include "connection/gpib_timeout.h"

#include <cmath>

namespace tovrin::cli {

namespace {

struct TimeoutCode {
    int code;
    double seconds;
    const char* name;
};

constexpr TimeoutCode kCodes[] = {
    {1, 10e-6, "T10us"},    {2, 30e-6, "T30us"},    {3, 100e-6, "T100us"}, {4, 300e-6, "T300us"},
    {5, 1e-3, "T1ms"},      {6, 3e-3, "T3ms"},      {7, 10e-3, "T10ms"},   {8, 30e-3, "T30ms"},
    {9, 100e-3, "T100ms"},  {10, 300e-3, "T300ms"}, {11, 1.0, "T1s"},      {12, 3.0, "T3s"},
    {13, 10.0, "T10s"},     {14, 30.0, "T30s"},     {15, 100.0, "T100s"},  {16, 300.0, "T300s"},
    {17, 1000.0, "T1000s"},
};

// A second given as 0.3 is 0.29999999999999999 as a double: it still takes
// T300ms, not the next code.
constexpr double kRelativeSlack = 1e-9;

const TimeoutCode* find(int code) {
    for (const TimeoutCode& entry : kCodes) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

}  // namespace

std::optional<int> gpib_timeout_code(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return std::nullopt;
    for (const TimeoutCode& entry : kCodes) {
        if (seconds <= entry.seconds * (1.0 + kRelativeSlack)) return entry.code;
    }
    return std::nullopt;
}

double gpib_timeout_seconds(int code) {
    const TimeoutCode* entry = find(code);
    return entry != nullptr ? entry->seconds : 0.0;
}

std::string gpib_timeout_name(int code) {
    const TimeoutCode* entry = find(code);
    return entry != nullptr ? entry->name : "T?";
}

}  // namespace tovrin::cli
