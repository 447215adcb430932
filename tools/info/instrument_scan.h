// Looking for meters: one open and close per GPIB address or COM port, each
// with a short time-out, within a bound on the whole scan. Each try and a
// summary per bus go to the report; what stopped the scan (its bound, a bus
// that cannot be opened) goes to stderr.
#pragma once

#include <vector>

#include "connection/session.h"
#include "info/scan_plan.h"
#include "info/scan_report.h"

namespace tovrin::cli {

struct ScanSettings {
    std::vector<int> addresses = {};  // GPIB primary addresses
    std::vector<int> ports = {};      // COM ports
    double answer_timeout_s = 0.3;
};

// Meters found. With --sim, every address but --gpib is taken off the
// simulated bus first.
int scan_gpib(Session& session, const ScanSettings& settings, const ScanBound& bound,
              ScanReport& report);
// Meters found at the group/user address of the connection options. With
// --sim only the --serial port (default 1), where the simulated meter is.
int scan_serial(Session& session, const ScanSettings& settings, const ScanBound& bound,
                ScanReport& report);

// Seconds on a steady clock, for ScanBound.
double scan_clock_now();

}  // namespace tovrin::cli
