#include "cool/cooling_summary.h"

#include <ctime>

#include "output/number_text.h"
#include "output/status_description.h"

namespace tovrin::cli {

namespace {

constexpr int kDigits = 5;

std::string raw_value(double value, const std::string& unit) {
    return number_text(value) + (unit.empty() ? "" : " " + unit);
}

std::string how(bool measured) {
    return measured ? " (measured)" : " (entered)";
}

void add_references(std::vector<SummaryLine>& lines, const CoolingRecord& record, Symbols symbols) {
    const CoolingReferences& refs = record.curve.references;
    lines.push_back({SummaryPart::Reference, "cold resistance",
                     raw_value(refs.cold_resistance, refs.cold_unit) + how(refs.cold_measured),
                     engineering(refs.cold_resistance, refs.cold_unit, kDigits, symbols) +
                         how(refs.cold_measured)});
    lines.push_back({SummaryPart::Reference, "temperature 1",
                     raw_value(refs.t1_celsius, "CEL") + how(refs.t1_measured),
                     celsius(refs.t1_celsius, 2, symbols) + how(refs.t1_measured)});
    lines.push_back({SummaryPart::Reference, "temperature 2",
                     raw_value(refs.t2_celsius, "CEL") + how(refs.t2_measured),
                     celsius(refs.t2_celsius, 2, symbols) + how(refs.t2_measured)});
}

void add_fit(std::vector<SummaryLine>& lines, const CoolingRecord& record, Symbols symbols) {
    const CoolingAnalysis& fit = record.analysis;
    const std::string& unit = record.curve.unit;
    bool utf8 = symbols == Symbols::Utf8;
    lines.push_back({SummaryPart::Result,
                     {},
                     {},
                     utf8 ? "fit R(t) = R∞ + (R0 − R∞)·e^(−t/τ):"
                          : "fit R(t) = Rinf + (R0 - Rinf) exp(-t/tau):"});
    if (fit.fit_status != 0) {
        std::string text = describe_status(fit.fit_status);
        lines.push_back({SummaryPart::Result, "fit", text, text});
        return;
    }
    lines.push_back({SummaryPart::Result, "R0 at switch-off", raw_value(fit.r0, unit),
                     engineering(fit.r0, unit, kDigits, symbols)});
    lines.push_back({SummaryPart::Result, utf8 ? "τ" : "tau", raw_value(fit.tau_s, "S"),
                     engineering(fit.tau_s, "S", 4, symbols)});
    lines.push_back({SummaryPart::Result, utf8 ? "R∞" : "Rinf", raw_value(fit.r_inf, unit),
                     engineering(fit.r_inf, unit, kDigits, symbols)});
    lines.push_back({SummaryPart::Result, "rms residual", raw_value(fit.residual, unit),
                     engineering(fit.residual, unit, 2, symbols)});
}

void add_rise(std::vector<SummaryLine>& lines, const CoolingRecord& record, Symbols symbols) {
    const CoolingAnalysis& rise = record.analysis;
    if (rise.fit_status != 0) return;
    std::string constant = number_text(conductor_constant(record.options.conductor));
    lines.push_back({SummaryPart::Result,
                     {},
                     {},
                     "temperature rise (" + record.options.conductor + ", k = " + constant + "):"});
    if (rise.rise_status != 0) {
        std::string text = describe_status(rise.rise_status);
        lines.push_back({SummaryPart::Result, "rise", text, text});
        return;
    }
    lines.push_back({SummaryPart::Result, "coolant", raw_value(rise.coolant_celsius, "CEL"),
                     celsius(rise.coolant_celsius, 2, symbols)});
    lines.push_back({SummaryPart::Result, "winding", raw_value(rise.winding_celsius, "CEL"),
                     celsius(rise.winding_celsius, 1, symbols)});
    lines.push_back({SummaryPart::Result, "rise", raw_value(rise.rise_kelvin, "K"),
                     fixed_text(rise.rise_kelvin, 1) + " K"});
}

}  // namespace

std::vector<SummaryLine> cooling_summary(const CoolingRecord& record, Symbols symbols) {
    const CoolingCurve& curve = record.curve;
    std::vector<SummaryLine> lines;
    lines.push_back({SummaryPart::Record, "identity", record.identity, record.identity});
    lines.push_back({SummaryPart::Record, "recorded", record.date, record.date});
    std::string span = curve.times.empty() ? std::string()
                                           : " from " + number_text(curve.times.front()) + " to " +
                                                 number_text(curve.times.back()) + " s";
    std::string records = std::to_string(curve.times.size()) + span +
                          (curve.truncated ? " (more were recorded)" : "");
    lines.push_back({SummaryPart::Record, "records", records, records});
    add_references(lines, record, symbols);
    add_fit(lines, record, symbols);
    add_rise(lines, record, symbols);
    return lines;
}

std::string local_date_now() {
    std::time_t now = std::time(nullptr);
    char text[32] = {};
    // The tool's own thread is the only one that asks.
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
    }
    return text;
}

}  // namespace tovrin::cli
