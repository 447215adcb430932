/*
 * Converts between doubles and text through std::to_chars and std::from_chars, with number_text()
 * as the fallback of fixed_text() for values that are not finite or do not fit the buffer.
 */
#include "output/number_text.h"

#include <charconv>
#include <cmath>

namespace tovrin::cli {

namespace {

// A double in its longest fixed form (1e308 with 17 digits) fits.
constexpr int kTextSize = 400;

}  // namespace

std::string number_text(double value) {
    char text[kTextSize];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string fixed_text(double value, int decimals) {
    if (!std::isfinite(value)) return number_text(value);
    char text[kTextSize];
    auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) return number_text(value);
    return std::string(text, result.ptr);
}

bool parse_number(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes no leading plus, so it is stepped over.
    if (begin != end && *begin == '+') ++begin;
    auto [last, error] = std::from_chars(begin, end, value);
    // "1.5x" fails because last stops at the x, though value is already 1.5 by then.
    return error == std::errc{} && last == end && begin != end;
}

}  // namespace tovrin::cli
