#include "scpi/scpi_parameter.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_keyword.h"

namespace tovrin::sim {

namespace {

struct Prefix {
    const char* text;
    double factor;
};

// The meter reads M as milli in every unit: "1MOHM" is one milli-ohm and
// selects the 2 milli-ohm range. IEEE 488.2 reads MOHM as mega-ohm; the
// instrument does not, and the driver's range texts rely on it. Mega is MA.
constexpr Prefix kPrefixes[] = {
    {.text = "EX", .factor = 1e18}, {.text = "PE", .factor = 1e15}, {.text = "T", .factor = 1e12},
    {.text = "G", .factor = 1e9},   {.text = "MA", .factor = 1e6},  {.text = "K", .factor = 1e3},
    {.text = "M", .factor = 1e-3},  {.text = "U", .factor = 1e-6},  {.text = "N", .factor = 1e-9},
    {.text = "P", .factor = 1e-12}, {.text = "F", .factor = 1e-15}, {.text = "A", .factor = 1e-18},
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The decimal number at the start of text: sign, digits, point, exponent.
// std::from_chars takes no '+' and would take "inf" and "nan", which are
// no numbers here.
bool parse_decimal(std::string_view text, double& value, std::size_t& used) {
    std::size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    std::string_view digits = text.substr(start);
    if (digits.empty() ||
        !(is_digit(digits[0]) || (digits[0] == '.' && digits.size() > 1 && is_digit(digits[1])))) {
        return false;
    }
    double parsed = 0.0;
    std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                    parsed, std::chars_format::general);
    if (result.ec != std::errc{}) return false;
    value = negative ? -parsed : parsed;
    used = start + static_cast<std::size_t>(result.ptr - digits.data());
    return true;
}

bool named_value(std::string_view text, const NumberRule& rule, double& value) {
    if (keyword_matches("MINimum", text)) {
        value = rule.min;
    } else if (keyword_matches("MAXimum", text)) {
        value = rule.max;
    } else if (keyword_matches("DEFault", text)) {
        value = rule.def;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool unit_factor(std::string_view suffix, std::string_view unit, double& factor) {
    std::string upper = to_upper(suffix);
    std::string base = to_upper(unit);
    if (upper == base) {
        factor = 1.0;
        return true;
    }
    if (upper.size() <= base.size() ||
        upper.compare(upper.size() - base.size(), base.size(), base) != 0) {
        return false;
    }
    std::string_view prefix = std::string_view(upper).substr(0, upper.size() - base.size());
    for (const Prefix& entry : kPrefixes) {
        if (prefix == entry.text) {
            factor = entry.factor;
            return true;
        }
    }
    return false;
}

int read_number(std::string_view text, const NumberRule& rule, double& value) {
    double parsed = 0.0;
    if (named_value(text, rule, parsed)) {
        value = parsed;
        return kNoError;
    }
    std::size_t used = 0;
    if (!parse_decimal(text, parsed, used)) return kDataTypeError;
    std::string_view suffix = text.substr(used);
    while (!suffix.empty() && is_blank(suffix.front())) suffix.remove_prefix(1);
    if (!suffix.empty()) {
        if (rule.unit == nullptr) return kSuffixNotAllowed;
        double factor = 1.0;
        if (!unit_factor(suffix, rule.unit, factor)) return kInvalidSuffix;
        parsed *= factor;
    }
    if (!std::isfinite(parsed)) return kDataOutOfRange;
    // Relative slack, so that "100UOHM" (100 * 1e-6) meets a limit of 1e-4.
    double slack = 1e-9 * std::fabs(parsed);
    if (parsed < rule.min - slack || parsed > rule.max + slack) return kDataOutOfRange;
    value = parsed;
    return kNoError;
}

int read_integer(std::string_view text, const NumberRule& rule, int& value) {
    double parsed = 0.0;
    NumberRule unlimited = rule;
    unlimited.min = -1e9;
    unlimited.max = 1e9;
    if (named_value(text, rule, parsed)) {
        value = static_cast<int>(std::lround(parsed));
        return kNoError;
    }
    int error = read_number(text, unlimited, parsed);
    if (error != kNoError) return error;
    double rounded = std::round(parsed);
    if (rounded < rule.min || rounded > rule.max) return kDataOutOfRange;
    value = static_cast<int>(rounded);
    return kNoError;
}

int read_boolean(std::string_view text, bool& value) {
    if (keyword_matches("ON", text)) {
        value = true;
        return kNoError;
    }
    if (keyword_matches("OFF", text)) {
        value = false;
        return kNoError;
    }
    double parsed = 0.0;
    std::size_t used = 0;
    if (!parse_decimal(text, parsed, used)) return kIllegalParameterValue;
    if (used != text.size()) return kSuffixNotAllowed;
    value = std::round(parsed) != 0.0;
    return kNoError;
}

int read_choice(std::string_view text, const char* const* choices, std::size_t count, int& index) {
    for (std::size_t i = 0; i < count; ++i) {
        if (keyword_matches(choices[i], text)) {
            index = static_cast<int>(i);
            return kNoError;
        }
    }
    return kIllegalParameterValue;
}

}  // namespace tovrin::sim
