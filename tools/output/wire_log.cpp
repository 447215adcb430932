#include "output/wire_log.h"

#include <iostream>
#include <string>
#include <vector>

#include "output/driver_diagnostics.h"

namespace tovrin::cli {

namespace {

// "*IDN?\n" as *IDN?\n: control bytes shown, one message per line.
std::string visible(const std::string& message) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : message) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool start_wire_log(const ConnectionOptions& options) {
    if (options.sim_log && !options.simulated) {
        std::cerr << "tovrin: --sim-log shows what the simulated meter received: it needs --sim\n";
        return false;
    }
    if (!options.trace) return true;
    if (!driver_trace_enable()) {
        std::cerr << "tovrin: --trace: the driver did not switch its trace on\n";
        return false;
    }
    return true;
}

void print_wire_log(const Session& session) {
    const ConnectionOptions& options = session.options();
    // Empty when the command showed the dialogue itself (the shell).
    std::string trace = options.trace ? driver_trace_read() : std::string();
    if (!trace.empty()) {
        std::cerr << "tovrin: the dialogue with the meter:\n" << trace;
        if (trace.back() != '\n') std::cerr << "\n";
    }
    if (options.sim_log && session.sim() != nullptr) {
        if (std::optional<bool> remote = session.sim()->in_remote()) {
            std::cerr << "tovrin: the simulated meter is left in " << (*remote ? "remote" : "local")
                      << "\n";
        }
        print_received(*session.sim(), "");
    }
}

void print_received(const SimControl& sim, const std::string& where) {
    std::string meter = where.empty() ? "the simulated meter" : "the simulated meter " + where;
    std::vector<std::string> messages = sim.received();
    if (messages.empty()) {
        std::cerr << "tovrin: " << meter << " received nothing\n";
        return;
    }
    std::cerr << "tovrin: " << meter << " received:\n";
    for (const std::string& message : messages) std::cerr << "  " << visible(message) << "\n";
}

}  // namespace tovrin::cli
