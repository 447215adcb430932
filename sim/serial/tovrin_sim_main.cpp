// tovrin-sim: the simulated meter on a new pseudo-terminal, for programs
// that talk to it as to a meter on a COM port (the Windows tests under
// Wine among them); on Windows on the COM port named with --port. Prints
// the device's path as the first line of its output and serves until
// SIGINT or SIGTERM (Ctrl+C on Windows).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "serial/line_server.h"
#include "serial/stop_request.h"

using namespace tovrin::sim;

namespace {

// "GROUP,USER", each 0..15.
bool parse_meter(const std::string& text, MeterAddress& address) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    auto number = [](std::string_view part, int& value) {
        auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return result.ec == std::errc{} && result.ptr == part.data() + part.size() && value >= 0 &&
               value <= 15;
    };
    std::string_view all(text);
    return number(all.substr(0, comma), address.group) &&
           number(all.substr(comma + 1), address.user);
}

struct FaultOption {
    const char* name;
    const char* help;
    SerialFault fault;
};

constexpr FaultOption kFaultOptions[] = {
    {.name = "--nak",
     .help = "answer the next N text frames with NAK",
     .fault = SerialFault::kNakFrame},
    {.name = "--corrupt-bcc",
     .help = "send the next N answer blocks with a wrong block check",
     .fault = SerialFault::kCorruptCheck},
    {.name = "--stray",
     .help = "answer the next N text frames with a stray byte",
     .fault = SerialFault::kStrayReply},
    {.name = "--silent", .help = "give the next N frames no reply", .fault = SerialFault::kSilent},
    {.name = "--eot", .help = "answer the next N frames with EOT", .fault = SerialFault::kEotReply},
    {.name = "--noise",
     .help = "send a stray byte ahead of the next N answer blocks",
     .fault = SerialFault::kNoiseBeforeBlock},
    {.name = "--eot-block",
     .help = "send EOT instead of the next N answer blocks",
     .fault = SerialFault::kEotForBlock},
    {.name = "--hang-up",
     .help = "hang the line up instead of the next N replies (serving on a new pty)",
     .fault = SerialFault::kHangUp},
    {.name = "--trickle",
     .help = "send the next N replies one byte at a time",
     .fault = SerialFault::kTrickle},
    {.name = "--endless-records",
     .help = "let the next N record lists start over at their end, never ending",
     .fault = SerialFault::kEndlessRecords},
};

// What each meter received, one program message a line (its line feed
// ends the line): "GROUP,USER MESSAGE".
bool write_transcript(const std::string& path, const std::vector<MeterAddress>& meters,
                      ServedLine& line) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const MeterAddress& meter : meters) {
        for (const std::string& message : line.received(meter)) {
            file << meter.group << ',' << meter.user << ' ' << message;
            if (message.empty() || message.back() != '\n') file << '\n';
        }
    }
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    CLI::App app{"tovrin-sim: the simulated low-resistance meter on a COM port"};
#else
    CLI::App app{"tovrin-sim: the simulated low-resistance meter on a pseudo-terminal"};
#endif
    std::vector<std::string> meters;
    LineServerOptions options;
    double resistance = NAN;
    double temperature = NAN;
    CoolingLaw law;
    int fault_counts[std::size(kFaultOptions)] = {};
    double trickle_interval = 0.05;

    app.add_option("--meter", meters,
                   "a meter's group and user address, GROUP,USER (0..15); "
                   "repeat for several meters on the line (default 1,2)");
    app.add_flag("--bcc", options.block_check, "frames and blocks carry a block check character");
    app.add_option("--time-scale", options.time_scale, "simulated seconds per real second")
        ->check(CLI::PositiveNumber);
    app.add_option("--resistance", resistance, "the test object's resistance in ohm")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--temperature", temperature, "the test object's temperature in CEL");
    app.add_option("--hot-resistance", law.hot_resistance_ohm,
                   "the winding's hot resistance in ohm (0: 1.3 times the cold one)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--tau", law.time_constant_s, "the winding's cooling time constant in s")
        ->check(CLI::PositiveNumber);
    app.add_option("--sample-interval", law.sample_interval_s,
                   "the cooling curve's sample interval in s")
        ->check(CLI::Range(0.001, 3600.0));
#ifdef _WIN32
    app.add_option("--port", options.port,
                   "the COM port to serve on, e.g. \\\\.\\COM5 (one end of a null-modem pair)")
        ->required();
    app.add_option("--baud", options.baud_rate, "the line's baud rate (8N1)")
        ->check(CLI::PositiveNumber);
#else
    app.add_option("--link", options.link_path,
                   "also make PATH a symbolic link to the pty (e.g. Wine's dosdevices/com1)");
#endif
    double pace = 0.0;
    app.add_option("--pace", pace,
                   "a slow line: every reply in pieces (a block as STX, its text to ETX, its "
                   "check character), each S seconds after the one before")
        ->check(CLI::Range(0.0, 60.0));
    std::string transcript;
    app.add_option("--transcript", transcript,
                   "at the end, write the program messages each meter received to PATH, one a "
                   "line as GROUP,USER MESSAGE");
    for (std::size_t i = 0; i < std::size(kFaultOptions); ++i) {
        app.add_option(kFaultOptions[i].name, fault_counts[i], kFaultOptions[i].help)
            ->check(CLI::NonNegativeNumber);
    }
    app.add_option("--trickle-interval", trickle_interval,
                   "the pause before each byte of a trickled reply in s (default 0.05)")
        ->check(CLI::Range(0.001, 10.0));
    app.set_version_flag("--version", "tovrin-sim " TOVRIN_TOOL_VERSION);
    CLI11_PARSE(app, argc, argv);

    if (!meters.empty()) {
        options.meters.clear();
        for (const std::string& text : meters) {
            MeterAddress address;
            if (!parse_meter(text, address)) {
                std::cerr << "tovrin-sim: --meter takes GROUP,USER with 0..15 each, not " << text
                          << "\n";
                return 2;
            }
            options.meters.push_back(address);
        }
    }

    prepare_stop_request();
    LineServer server;
    std::string error;
    if (!server.start(options, error)) {
        std::cerr << "tovrin-sim: " << error << "\n";
        return 1;
    }
    if (!std::isnan(resistance)) server.set_resistance(std::nullopt, resistance);
    if (!std::isnan(temperature) && !server.set_temperature(std::nullopt, temperature)) {
        std::cerr << "tovrin-sim: no temperature below absolute zero\n";
        return 2;
    }
    server.set_cooling_law(std::nullopt, law);
    server.set_trickle_interval(trickle_interval);
    for (std::size_t i = 0; i < std::size(kFaultOptions); ++i) {
        if (fault_counts[i] > 0)
            server.inject_fault(std::nullopt, kFaultOptions[i].fault, fault_counts[i]);
    }
    if (pace > 0.0) server.set_reply_pace(pace);
    std::cout << server.device_path() << std::endl;

    wait_for_stop_request();
    server.stop();
    if (!transcript.empty() && !write_transcript(transcript, options.meters, server)) {
        std::cerr << "tovrin-sim: cannot write " << transcript << "\n";
        return 1;
    }
    return 0;
}
