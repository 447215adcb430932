// tovrin scan: which addresses and ports have a meter.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "connection/gpib_timeout.h"
#include "info/instrument_scan.h"
#include "info/scan_plan.h"
#include "info/scan_report.h"
#include "output/exit_codes.h"

namespace tovrin::cli {

namespace {

// Also the low limit of --addresses, for the check and for the parse in run_scan, so 0 is refused
// as a usage error.
constexpr int kLowestDeviceAddress = 1;  // the controller sits at 0
constexpr int kHighestAddress = 30;
constexpr int kComPorts = 4;
// Upper end for --limit: 86400 s, one day.
constexpr double kLongestScan = 24.0 * 3600.0;

// Filled by CLI11 when main parses and read by run_scan afterwards. The help texts quote these
// defaults in words, so the two change together.
struct ScanOptions {
    std::string bus;  // empty: the bus of the connection options
    std::string addresses = "1-30";
    std::string ports = "1-4";
    double answer_timeout_s = 0.3;
    double limit_s = 60.0;
    bool verbose = false;
    bool json = false;
};

// Builds a check that accepts a text by returning an empty string and refuses it with the parser's
// message. The parsed numbers are dropped, so numbers_of parses the text a second time. The limits
// are captured by value because the check runs after this call has returned.
CLI::Validator number_list(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) {
            std::string error;
            return parse_number_list(text, low, high, error) ? std::string() : error;
        },
        "LIST");
}

// Meant for text that number_list has accepted with the same limits. A text that does not parse
// gives an empty list and its error is dropped, so limits that differ from those of the check
// would turn a usage error into a scan of nothing.
std::vector<int> numbers_of(const std::string& text, int low, int high) {
    std::string error;
    return parse_number_list(text, low, high, error).value_or(std::vector<int>{});
}

int run_scan(Session& session, const ScanOptions& scan) {
    std::string bus = scan.bus;
    // Without --bus the connection options decide, so --serial alone is enough to have the COM
    // ports scanned.
    if (bus.empty()) bus = session.serial() ? "serial" : "gpib";
    ScanSettings settings{
        .addresses = numbers_of(scan.addresses, kLowestDeviceAddress, kHighestAddress),
        .ports = numbers_of(scan.ports, 1, kComPorts),
        .answer_timeout_s = scan.answer_timeout_s,
    };
    std::unique_ptr<ScanReport> report =
        scan.json ? json_scan_report(std::cout) : text_scan_report(std::cout, scan.verbose);
    // One bound serves both buses, its clock starting here. With --limit 60 and --bus both, a GPIB
    // scan that takes 50 s leaves 10 s in which COM ports may still be started.
    ScanBound bound(scan.limit_s, scan_clock_now());
    int found = 0;
    if (bus == "gpib" || bus == "both") found += scan_gpib(session, settings, bound, *report);
    if (bus == "serial" || bus == "both") {
        found += scan_serial(session, settings, bound, *report);
    }
    return found > 0 ? kExitSuccess : kExitFailure;
}

constexpr char kScanFooter[] =
    "Each GPIB address takes at most about two --answer-timeouts (the *IDN? write and its\n"
    "read), an address with no device far less; each COM port at most 21 x --answer-timeout\n"
    "+ 0.25 s (the driver's bound on one exchange). --limit is checked before each address\n"
    "and port; what it leaves out is named on stderr. Over RS-232 a probe writes frames onto\n"
    "each line, so it is done only when asked (--bus serial or both, or --serial). Each try\n"
    "opens without reset and waits --answer-timeout, in place of --timeout and\n"
    "--serial-timeout.\n"
    "Exit status: 0 when at least one meter answered; 1 when none did (nothing found, the\n"
    "bus could not be used, or the limit came first); 2 a usage error.";

}  // namespace

void add_scan_command(CLI::App& app, Subcommands& commands) {
    // Shared because CLI11 keeps references to these fields and writes them during parsing, after
    // this function has returned; the copy captured by the run function below keeps them alive.
    auto scan = std::make_shared<ScanOptions>();
    CLI::App* command = app.add_subcommand(
        "scan",
        "look for meters: open and close each GPIB address (and COM port, when asked) "
        "and print the identity of each that answers");
    command
        ->add_option("--bus", scan->bus,
                     "gpib, serial or both; default the bus the connection options name "
                     "(GPIB, or RS-232 with --serial)")
        ->check(CLI::IsMember({"gpib", "serial", "both"}));
    command
        ->add_option("--addresses", scan->addresses,
                     "GPIB primary addresses to try, such as 1-3,7; default 1-30")
        ->check(number_list(kLowestDeviceAddress, kHighestAddress));
    command->add_option("--ports", scan->ports, "COM ports to try, such as 1,3; default 1-4")
        ->check(number_list(1, kComPorts));
    command
        ->add_option("--answer-timeout", scan->answer_timeout_s,
                     "seconds to wait for an answer at each address or port, default 0.3 "
                     "(over GPIB the smallest NI-488.2 time-out that covers it)")
        ->transform(positive_up_to(kLongestGpibTimeout));
    command->add_option("--limit", scan->limit_s, "bound on the whole scan in seconds, default 60")
        ->transform(positive_up_to(kLongestScan));
    command->add_flag("--verbose", scan->verbose,
                      "list every address that did not answer, with the driver's reason");
    // JSON lists the silent tries anyway, so --verbose would have nothing to add.
    command
        ->add_flag("--json", scan->json,
                   "one JSON object per line: each try (answered or not, with the identity "
                   "or the driver's reason), then a summary per bus")
        ->excludes("--verbose");
    command->footer(kScanFooter);
    commands.push_back({command, [scan](Session& session) { return run_scan(session, *scan); }});
}

}  // namespace tovrin::cli
