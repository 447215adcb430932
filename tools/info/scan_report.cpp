/*
 * Writes the results of a scan to a stream, either as lines for a person or as one JSON object per
 * line. Both forms implement the same interface, so the scan hands over each try and then a
 * summary per bus without knowing which one is in use. The two factories at the end are the way
 * in, and the stream given to them must outlive the report because only a reference is kept.
 */
#include "info/scan_report.h"

#include "info/scan_plan.h"
#include "output/json_text.h"

namespace tovrin::cli {

namespace {

// An empty list gives "[]", so the field can be present even when nothing was left out.
std::string json_numbers(const std::vector<int>& numbers) {
    std::string text = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(numbers[i]);
    }
    return text + "]";
}

class TextScanReport : public ScanReport {
public:
    TextScanReport(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}

    void note(const std::string& text) override { out_ << text << "\n"; }

    void tried(const ScanTry& result) override {
        // A silent GPIB address gets a line only with verbose; otherwise the summary gathers such
        // addresses into one list.
        if (result.bus == "gpib") {
            if (result.answered) {
                out_ << "GPIB address " << result.number << ": " << result.identity << "\n";
            } else if (verbose_) {
                out_ << "GPIB address " << result.number << ": no answer: " << result.reason
                     << "\n";
            }
            return;
        }
        // A port gets its line whatever the outcome, unlike a GPIB address.
        out_ << "COM" << result.number << " (" << result.device << "): ";
        if (result.answered) {
            out_ << result.meter_address << ": " << result.identity << "\n";
        } else if (!result.opened) {
            // The port itself did not open, so the reason stands alone and nothing is said about a
            // meter.
            out_ << result.reason << "\n";
        } else {
            out_ << "no meter at " << result.meter_address
                 << (verbose_ ? ": " + result.reason : std::string()) << "\n";
        }
    }

    void summary(const ScanSummary& summary) override {
        if (summary.bus == "gpib") {
            out_ << "GPIB: " << summary.answered << " of " << summary.tried
                 << (summary.tried == 1 ? " address" : " addresses") << " answered";
            // With verbose each silent address has had its own line already, so the list is left
            // out. Otherwise silent addresses 1 2 3 7 show as "1-3,7".
            if (!summary.silent.empty() && !verbose_) {
                out_ << " (no answer at " << number_list_text(summary.silent) << ")";
            }
            out_ << ", " << summary.per_answer << " per answer\n";
            return;
        }
        out_ << "RS-232: " << summary.answered << " of " << summary.tried
             << (summary.tried == 1 ? " port" : " ports") << " answered at "
             << summary.meter_address << "\n";
    }

private:
    std::ostream& out_;
    bool verbose_;
};

class JsonScanReport : public ScanReport {
public:
    explicit JsonScanReport(std::ostream& out) : out_(out) {}

    void note(const std::string& text) override {
        out_ << JsonObject().text("note", text).str() << std::endl;
    }

    void tried(const ScanTry& result) override {
        JsonObject line;
        // The key of the number depends on the bus: "address" over GPIB, "port" for a COM port.
        line.text("bus", result.bus)
            .integer(result.bus == "gpib" ? "address" : "port", result.number);
        // Empty texts are left out rather than written as "", so a reader has to allow for missing
        // keys.
        if (!result.device.empty()) line.text("device", result.device);
        if (!result.meter_address.empty()) line.text("meter_address", result.meter_address);
        line.boolean("answered", result.answered);
        if (result.answered) {
            line.text("identity", result.identity);
        } else {
            // Tells a port that would not open from one that opened without a meter answering;
            // GPIB tries carry no such field.
            if (result.bus == "serial") line.boolean("opened", result.opened);
            line.text("reason", result.reason);
        }
        // Flushed: a script reads a long scan as it goes.
        out_ << line.str() << std::endl;
    }

    // The "summary" field marks this line off from the tries, which carry "bus" too. In a summary
    // "answered" is a count, while in a try it is true or false.
    void summary(const ScanSummary& summary) override {
        JsonObject line;
        line.text("bus", summary.bus)
            .boolean("summary", true)
            .integer("tried", summary.tried)
            .integer("answered", summary.answered)
            .raw("not_tried", json_numbers(summary.not_tried));
        if (!summary.per_answer.empty()) line.text("per_answer", summary.per_answer);
        if (!summary.meter_address.empty()) line.text("meter_address", summary.meter_address);
        out_ << line.str() << std::endl;
    }

private:
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<ScanReport> text_scan_report(std::ostream& out, bool verbose) {
    return std::make_unique<TextScanReport>(out, verbose);
}

std::unique_ptr<ScanReport> json_scan_report(std::ostream& out) {
    return std::make_unique<JsonScanReport>(out);
}

}  // namespace tovrin::cli
