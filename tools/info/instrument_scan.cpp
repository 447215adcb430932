/*
 * Looks for meters by opening a fresh session for each GPIB address or COM port in turn and asking
 * those that open for their identity. Each try goes to the ScanReport at once; a summary follows
 * with the counts, the silent numbers and those the time limit left out. Both scans return how
 * many answered and work from a copy of the connection options changed for probing. They differ in
 * failure: an unusable GPIB bus ends its scan without a summary, while a serial port that fails is
 * just one more result.
 */
#include "info/instrument_scan.h"

#include <chrono>
#include <iostream>
#include <string>

#include "connection/gpib_timeout.h"
#include "info/environment_probe.h"
#include "output/driver_diagnostics.h"
#include "output/gpib_open_hint.h"
#include "output/number_text.h"
#include "output/status_description.h"
#include "output/wire_log.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The items from index on, when the bound stops the scan there.
std::vector<int> rest_of(const std::vector<int>& items, std::size_t index) {
    // Index 2 of {4, 5, 6, 7} gives {6, 7}. The index must not exceed the size.
    return {items.begin() + static_cast<std::ptrdiff_t>(index), items.end()};
}

void report_bound(const ScanBound& bound, const std::string& what,
                  const std::vector<int>& not_tried) {
    // An empty list means the scan ran to its end, so nothing is said.
    if (not_tried.empty()) return;
    std::cerr << "tovrin: the scan reached its limit of " << number_text(bound.limit())
              << " s (--limit): " << what << " " << number_list_text(not_tried) << " not tried\n";
}

std::string failure_text(int status) {
    std::string detail = driver_failure_detail();
    return detail.empty() ? describe_status(status) : detail;
}

// The options of one try: the connection options with the address or port
// tried, no reset and the scan's time-out.
ConnectionOptions probe_options(const ConnectionOptions& options, double answer_timeout_s) {
    // Works on a copy, so the session's own options stay as the user gave them. Trace and
    // simulator log are off for the tries; scan_serial prints what a simulated meter received
    // itself.
    ConnectionOptions probe = options;
    probe.reset = false;
    probe.timeout_s = answer_timeout_s;
    probe.serial_timeout = answer_timeout_s;
    probe.trace = false;
    probe.sim_log = false;
    return probe;
}

// Takes every address but --gpib off the simulated bus; false with a
// message when the simulated meter cannot do it.
bool leave_one_simulated_meter(Session& session) {
    const SimControl* sim = session.load_simulator();
    int address = session.options().gpib_address;
    // The order matters: -1 clears the whole bus, then the one address is put back. The other way
    // round would leave no meter to find.
    if (sim != nullptr && sim->set_present(-1, false) && sim->set_present(address, true)) {
        return true;
    }
    std::cerr << "tovrin: "
              << (session.setup_error().empty()
                      ? "this simulated meter cannot take addresses off its bus"
                      : session.setup_error())
              << "\n";
    return false;
}

}  // namespace

double scan_clock_now() {
    using Seconds = std::chrono::duration<double>;
    // A steady clock does not jump when the system time is set. Its zero point is arbitrary, so a
    // value means something only against others from this function.
    return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int scan_gpib(Session& session, const ScanSettings& settings, const ScanBound& bound,
              ScanReport& report) {
    const ConnectionOptions& options = session.options();
    if (options.simulated && !leave_one_simulated_meter(session)) return 0;
    ConnectionOptions probe = probe_options(options, settings.answer_timeout_s);
    // Drops a COM port copied from the options, so that each try goes by its GPIB address.
    probe.serial_port = 0;
    // When no time-out code is found for the requested seconds, the summary names the longest one.
    ScanSummary summary{
        .bus = "gpib",
        .per_answer = gpib_timeout_name(
            cli::gpib_timeout_code(settings.answer_timeout_s).value_or(kLongestGpibTimeoutCode)),
    };
    for (std::size_t index = 0; index < settings.addresses.size(); ++index) {
        // The limit is checked only between tries; one under way is not cut short, so a scan can
        // run past the limit by the length of a try.
        if (!bound.may_start(scan_clock_now())) {
            summary.not_tried = rest_of(settings.addresses, index);
            break;
        }
        probe.gpib_address = settings.addresses[index];
        // The session lives for one pass of the loop, so the identity has to be read before the
        // pass ends.
        Session attempt(probe);
        int status = attempt.open();
        if (status == TOVRIN_ERR_OPEN) {
            // No library, board or descriptor: every address would say the same.
            const std::string detail = driver_failure_detail();
            std::cerr << "tovrin: the GPIB bus cannot be used: "
                      << (!attempt.setup_error().empty() ? attempt.setup_error()
                          : !detail.empty()              ? detail
                                                         : failure_text(status))
                      << "\n";
            if (!options.simulated) std::cerr << "tovrin: " << gpib_open_hint(detail) << "\n";
            return 0;
        }
        // Counted after the test above, so an attempt that finds the bus unusable is not a tried
        // address.
        ++summary.tried;
        ScanTry result{.bus = "gpib", .number = probe.gpib_address, .answered = status == 0};
        if (result.answered) {
            ++summary.answered;
            result.identity = attempt.identity();
        } else {
            summary.silent.push_back(probe.gpib_address);
            result.reason = failure_text(status);
        }
        report.tried(result);
    }
    report.summary(summary);
    report_bound(bound, "GPIB addresses", summary.not_tried);
    return summary.answered;
}

int scan_serial(Session& session, const ScanSettings& settings, const ScanBound& bound,
                ScanReport& report) {
    const ConnectionOptions& options = session.options();
    std::vector<int> ports = settings.ports;
    if (options.simulated) {
        // Never a real line in a simulated scan.
        int simulated_port = options.serial_port > 0 ? options.serial_port : 1;
        ports = {simulated_port};
        report.note("RS-232: with --sim only COM" + std::to_string(simulated_port) +
                    " is probed, where the simulated meter is");
    }
    ConnectionOptions probe = probe_options(options, settings.answer_timeout_s);
    probe.timeout_s = 0.0;  // the GPIB one
    ScanSummary summary{
        .bus = "serial",
        .meter_address = "group " + std::to_string(options.group_address) + " user " +
                         std::to_string(options.user_address),
    };
    for (std::size_t index = 0; index < ports.size(); ++index) {
        if (!bound.may_start(scan_clock_now())) {
            summary.not_tried = rest_of(ports, index);
            break;
        }
        probe.serial_port = ports[index];
        bool mapped = probe.serial_port == options.serial_port && !options.serial_device.empty();
        // Cleared for the other ports; a device left over from the mapped port would otherwise be
        // opened again under their numbers.
        probe.serial_device = mapped ? options.serial_device : std::string();
        Session probe_session(probe);
        // The simulated meter of an RS-232 session lives in that session:
        // opening it there lets --sim-log show what it received.
        bool own = options.simulated && session.serial() && !options.reset;
        // Both choices outlive the pass, so the reference is valid throughout; when the caller's
        // session is used, probe_session is never opened.
        Session& attempt = own ? session : probe_session;
        int status = attempt.open();
        ++summary.tried;
        ScanTry result{
            .bus = "serial",
            .number = probe.serial_port,
            .device = options.simulated ? std::string("simulated")
                      : mapped          ? options.serial_device
                                        : default_serial_device(probe.serial_port),
            .meter_address = summary.meter_address,
            .answered = status == 0,
        };
        if (result.answered) {
            ++summary.answered;
            result.identity = attempt.identity();
        } else {
            summary.silent.push_back(probe.serial_port);
            // The port layer's codes (at most -100): the device did not open
            // or configure.
            result.opened = attempt.setup_error().empty() && status > -100;
            result.reason =
                attempt.setup_error().empty() ? failure_text(status) : attempt.setup_error();
        }
        report.tried(result);
        // A meter of the probe's own session is gone with it: shown now.
        if (options.sim_log && !own && probe_session.sim() != nullptr) {
            print_received(*probe_session.sim(), "on COM" + std::to_string(probe.serial_port));
        }
    }
    report.summary(summary);
    report_bound(bound, "COM ports", summary.not_tried);
    return summary.answered;
}

}  // namespace tovrin::cli
