#include "scpi/answer_format.h"

#include <charconv>
#include <cmath>

namespace tovrin::sim {

namespace {

constexpr std::size_t kNumberSize = 64;

}  // namespace

std::string format_exponent(double value, int decimals) {
    char text[kNumberSize];
    std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, decimals);
    std::string formatted(text, result.ptr);
    for (char& c : formatted) {
        if (c == 'e') c = 'E';
    }
    return formatted;
}

std::string format_decimal(double value, int decimals) {
    char text[kNumberSize];
    std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string formatted(text, result.ptr);
    if (formatted.find('.') != std::string::npos) {
        while (formatted.back() == '0') formatted.pop_back();
        if (formatted.back() == '.') formatted.pop_back();
    }
    if (formatted == "-0") formatted = "0";
    return formatted;
}

std::string format_integer(long long value) {
    char text[kNumberSize];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string format_boolean(bool value) {
    return value ? "1" : "0";
}

std::string format_error(int code, std::string_view text) {
    std::string answer = format_integer(code);
    answer += ",\"";
    answer += text;
    answer += '"';
    return answer;
}

}  // namespace tovrin::sim
