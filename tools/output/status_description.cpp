#include "output/status_description.h"

#include "output/driver_diagnostics.h"

namespace tovrin::cli {

namespace {

std::string numbered(int status) {
    return "error " + std::to_string(status);
}

}  // namespace

// The driver's "231 ERR_READ: text" or "-2: text" as "error 231 (ERR_READ):
// text", "error -2: text".
std::string describe_status(int status) {
    std::string message = driver_status_message(status);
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

}  // namespace tovrin::cli
