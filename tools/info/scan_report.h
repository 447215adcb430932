// How a scan tells what it found, as it goes: in lines for a person, or as
// one JSON object per line for a script (--json). The scan itself
// (instrument_scan.cpp) only says what each try gave.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tovrin::cli {

// One try: a GPIB address or a COM port.
struct ScanTry {
    std::string bus = {};            // "gpib" or "serial"
    int number = 0;                  // the address or the port
    std::string device = {};         // the port's device ("simulated" with --sim); empty over GPIB
    std::string meter_address = {};  // RS-232: the meter looked for, "group 1 user 2"
    bool answered = false;
    bool opened = true;         // false: the port itself did not open (no device, no access)
    std::string identity = {};  // when answered
    std::string reason = {};    // when not: the driver's account
};

// One bus, after its tries.
struct ScanSummary {
    std::string bus = {};
    int tried = 0;
    int answered = 0;
    std::vector<int> silent = {};     // tried, no meter
    std::vector<int> not_tried = {};  // the scan's limit came first
    std::string per_answer = {};      // GPIB: the time-out of each try ("T300ms")
    std::string meter_address = {};   // RS-232: "group 1 user 2"
};

class ScanReport {
public:
    virtual ~ScanReport() = default;
    // Something the user should know about how the bus is scanned.
    virtual void note(const std::string& text) = 0;
    virtual void tried(const ScanTry& result) = 0;
    virtual void summary(const ScanSummary& summary) = 0;
};

// verbose: every try that found nothing gets a line of its own.
std::unique_ptr<ScanReport> text_scan_report(std::ostream& out, bool verbose);
// Every try and every summary as a JSON object, each on its line.
std::unique_ptr<ScanReport> json_scan_report(std::ostream& out);

}  // namespace tovrin::cli
