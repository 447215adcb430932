#include "output/status_readings.h"

#include <vector>

namespace tovrin::cli {

namespace {

constexpr char kSeparator[] = "; or ";

struct Reading {
    const char* starts;  // how the driver's text of the reading starts
    bool (*applies)(const StatusContext& context);
};

// Codes of the serial port layer come only from an open over RS-232; the
// meter's own numbers only from an instrument that is open; an iberr only
// from the wait on the GPIB bus.
const Reading kReadings[] = {
    {"serial port:", [](const StatusContext& c) { return c.opening && c.serial; }},
    {"SCPI ", [](const StatusContext& c) { return !c.opening; }},
    {"NI-488.2 iberr", [](const StatusContext& c) { return c.measurement_wait && !c.serial; }},
    {"an instrument error number", [](const StatusContext& c) { return !c.opening; }},
};

bool applies(const std::string& reading, const StatusContext& context) {
    for (const Reading& known : kReadings) {
        if (reading.rfind(known.starts, 0) == 0) return known.applies(context);
    }
    return true;
}

}  // namespace

StatusContext opening_context(bool serial) {
    StatusContext context;
    context.opening = true;
    context.serial = serial;
    return context;
}

StatusContext unknown_context() {
    StatusContext context;
    context.known = false;
    return context;
}

std::string applicable_readings(const std::string& message, const StatusContext& context) {
    if (!context.known) return message;
    // "<number> <NAME>: " or "<number>: " before the readings.
    std::size_t colon = message.find(": ");
    if (colon == std::string::npos) return message;
    const std::string head = message.substr(0, colon + 2);
    std::vector<std::string> readings;
    for (std::size_t at = colon + 2;;) {
        std::size_t next = message.find(kSeparator, at);
        readings.push_back(message.substr(at, next == std::string::npos ? next : next - at));
        if (next == std::string::npos) break;
        at = next + sizeof kSeparator - 1;
    }
    std::string kept;
    for (const std::string& reading : readings) {
        if (applies(reading, context)) kept += (kept.empty() ? "" : kSeparator) + reading;
    }
    return kept.empty() ? message : head + kept;
}

}  // namespace tovrin::cli
