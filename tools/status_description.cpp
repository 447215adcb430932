#include "status_description.h"

#include "driver_extensions.h"
#include "tovrin.h"
#include "tovrin_status_texts.h"

namespace tovrin::cli {

namespace {

// NI-488.2's error numbers (iberr), which tovrin_meas_read passes on from a
// failed wait over GPIB.
struct BusError {
    int number;
    const char* name;
    const char* meaning;
};

constexpr BusError kBusErrors[] = {
    {0, "EDVR", "system error"},
    {1, "ECIC", "the board is not controller-in-charge"},
    {2, "ENOL", "no listener on the bus"},
    {3, "EADR", "the board is not addressed correctly"},
    {4, "EARG", "invalid argument"},
    {5, "ESAC", "the board is not system controller"},
    {6, "EABO", "I/O aborted (time-out)"},
    {7, "ENEB", "no such GPIB board"},
    {8, "EDMA", "DMA error"},
    {10, "EOIP", "I/O already in progress"},
    {11, "ECAP", "no capability for the operation"},
    {12, "EFSO", "file system error"},
    {14, "EBUS", "bus error while sending a command byte"},
    {15, "ESTB", "serial poll status bytes lost"},
    {16, "ESRQ", "service request stuck on"},
    {20, "ETAB", "table problem"},
};

constexpr int kLowestArgumentCheck = -9;

std::string numbered(int status) {
    return "error " + std::to_string(status);
}

// The driver's "231 ERR_READ: text" or "-2: text" in the tool's own form,
// "error 231 (ERR_READ): text", "error -2: text".
std::string from_driver_message(int status, const std::string& message) {
    std::string value = std::to_string(status);
    std::size_t colon = message.find(':');
    if (message.compare(0, value.size(), value) != 0 || colon == std::string::npos) {
        return numbered(status) + ": " + message;
    }
    std::string name = message.substr(value.size(), colon - value.size());
    std::size_t first = name.find_first_not_of(' ');
    std::string text = message.substr(colon + 1);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (first == std::string::npos) return numbered(status) + ": " + text;
    return numbered(status) + " (" + name.substr(first) + "): " + text;
}

}  // namespace

std::string describe_status(int status, StatusSource source) {
    // The driver's own message, where it has one, knows every reading.
    if (std::string message = driver_status_message(status); !message.empty()) {
        return from_driver_message(status, message);
    }
    if (status >= kLowestArgumentCheck && status <= -1) {
        return numbered(status) + ": argument check " + std::to_string(-status) +
               " of the call failed (out of range, or a real not finite); nothing was sent";
    }
    if (status >= kFirstDeviceStatus && status <= kLastDeviceStatus) {
        return numbered(status) + ": the meter reported device-dependent error " +
               std::to_string(status - TOVRIN_ERR_DEVICE_BASE) + " (code = 300 + error); " +
               "the measurement was aborted";
    }
    if (is_meter_error_number(status) && source == StatusSource::Command) {
        return numbered(status) + ": the meter's error " + std::to_string(status) +
               ", from its error queue";
    }
    if (const api::StatusText* entry = api::find_status(status)) {
        return numbered(status) + " (" + entry->short_name + "): " + driver_status_text(status);
    }
    for (const BusError& error : kBusErrors) {
        if (error.number == status) {
            return numbered(status) + ": NI-488.2 error " + error.name + " (" + error.meaning + ")";
        }
    }
    return numbered(status) + ": " + driver_status_text(status);
}

}  // namespace tovrin::cli
