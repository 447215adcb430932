#include "modules/comparator_module.h"

#include <algorithm>
#include <string_view>

#include "meter/command_call.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_keyword.h"
#include "scpi/scpi_parameter.h"

namespace tovrin::sim {

namespace {

// Limits and nominal values far beyond the largest range are no mistake
// worth refusing here; the acknowledge checks that the limits make sense.
constexpr double kLargestValue = 1e9;
constexpr NumberRule kOhmRule = {
    .unit = "OHM", .min = -kLargestValue, .max = kLargestValue, .def = 0.0};
constexpr NumberRule kPercentRule = {
    .unit = nullptr, .min = -kLargestValue, .max = kLargestValue, .def = 0.0};
constexpr std::string_view kPercentSuffix = "PCT";
constexpr int kValueDecimals = 6;

bool ends_with_percent(std::string_view text) {
    return text.size() > kPercentSuffix.size() &&
           to_upper(text.substr(text.size() - kPercentSuffix.size())) == kPercentSuffix;
}

}  // namespace

bool read_nominal(CommandCall& call, double& nominal) {
    return call.expect_parameters(1) && call.number(0, kOhmRule, nominal);
}

bool read_limit(CommandCall& call, LoadedLimit& limit) {
    if (!call.expect_parameters(1)) return false;
    std::string_view text = call.parameters()[0];
    if (!ends_with_percent(text)) {
        double ohm = 0.0;
        if (!call.number(0, kOhmRule, ohm)) return false;
        limit = LoadedLimit{.value = ohm, .percent = false};
        return true;
    }
    double percent = 0.0;
    int error =
        read_number(text.substr(0, text.size() - kPercentSuffix.size()), kPercentRule, percent);
    if (error != 0) {
        call.fail(error);
        return false;
    }
    limit = LoadedLimit{.value = percent, .percent = true};
    return true;
}

std::string format_nominal(double nominal) {
    return format_exponent(nominal, kValueDecimals) + "OHM";
}

std::string format_limit(const LoadedLimit& limit) {
    return format_exponent(limit.value, kValueDecimals) + (limit.percent ? "PCT" : "OHM");
}

std::string format_counters(const long long* counts, std::size_t count, long long total) {
    std::string answer;
    for (std::size_t i = 0; i < count; ++i) {
        answer += format_integer(counts[i]);
        answer += ',';
    }
    answer += format_integer(total);
    return answer;
}

void ComparatorModule::reset(Meter& meter) {
    static_cast<void>(meter);
    sorting_ = false;
    tolerance_ = ToleranceComparator{};
    classification_ = ClassificationComparator{};
}

void ComparatorModule::process_reading(Meter& meter, Reading& reading) {
    static_cast<void>(meter);
    if (!reading.valid || !sorting_) return;
    if (tolerance_.acknowledged) sort_tolerance(reading.resistance_ohm);
    if (classification_.acknowledged) sort_classification(reading.resistance_ohm);
}

void ComparatorModule::sort_tolerance(double ohm) {
    std::size_t slot = ohm < tolerance_.lower_ohm ? 0 : ohm <= tolerance_.upper_ohm ? 1 : 2;
    ++tolerance_.counts[slot];
    ++tolerance_.total;
}

void ComparatorModule::sort_classification(double ohm) {
    // The class is the number of limits at or below the reading.
    const auto& limits = classification_.limits_ohm;
    auto slot = static_cast<std::size_t>(std::upper_bound(limits.begin(), limits.end(), ohm) -
                                         limits.begin());
    ++classification_.counts[slot];
    ++classification_.total;
}

void ComparatorModule::register_commands(CommandTree& tree) {
    // One switch for both comparators.
    tree.add("SORT:STATe", {.set =
                                [this](CommandCall& call) {
                                    bool on = false;
                                    if (!call.expect_parameters(1) || !call.boolean(0, on)) return;
                                    sorting_ = on;
                                },
                            .query =
                                [this](CommandCall& call) {
                                    if (!call.expect_parameters(0)) return;
                                    call.answer(format_boolean(sorting_));
                                }});
    register_tolerance(tree);
    register_classification(tree);
}

}  // namespace tovrin::sim
