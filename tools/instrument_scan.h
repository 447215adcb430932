// Looking for meters: one open and close per GPIB address or COM port, each
// with a short time-out, within a bound on the whole scan. Meters found go
// to out, one line each, then a summary per bus; what stopped the scan
// (its bound, a bus that cannot be opened) goes to stderr.
#pragma once

#include <ostream>
#include <vector>

#include "scan_plan.h"
#include "session.h"

namespace tovrin::cli {

struct ScanSettings {
    std::vector<int> addresses = {};  // GPIB primary addresses
    std::vector<int> ports = {};      // COM ports
    double answer_timeout_s = 0.3;
    bool verbose = false;  // every address that did not answer, with its status
};

// Meters found. With --sim, every address but --gpib is taken off the
// simulated bus first.
int scan_gpib(Session& session, const ScanSettings& settings, const ScanBound& bound,
              std::ostream& out);
// Meters found at the group/user address of the connection options. With
// --sim only the --serial port (default 1), where the simulated meter is.
int scan_serial(Session& session, const ScanSettings& settings, const ScanBound& bound,
                std::ostream& out);

// Seconds on a steady clock, for ScanBound.
double scan_clock_now();

}  // namespace tovrin::cli
