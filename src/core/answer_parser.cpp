#include "core/answer_parser.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace tovrin::core {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool ends_unit(char c) {
    return c == '\0' || c == ' ' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

const char* skip_blanks(const char* text) {
    while (is_blank(*text)) ++text;
    return text;
}

// std::from_chars takes a minus but not a plus, and would take "inf" and
// "nan", which are no numbers on this wire.
const char* number_start(const char* text, bool& negative) {
    negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (is_digit(*text) || (*text == '.' && is_digit(text[1]))) return text;
    return nullptr;
}

}  // namespace

const char* parse_real(const char* text, double& value) {
    bool negative = false;
    const char* start = number_start(skip_blanks(text), negative);
    if (start == nullptr) return nullptr;
    double parsed = 0.0;
    std::from_chars_result result =
        std::from_chars(start, start + std::strlen(start), parsed, std::chars_format::general);
    // An exponent beyond the double range still names a number; from_chars
    // reports it as out of range and leaves parsed alone.
    if (result.ec == std::errc::result_out_of_range) {
        parsed = std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc{}) {
        return nullptr;
    }
    value = negative ? -parsed : parsed;
    return result.ptr;
}

const char* parse_int(const char* text, int& value) {
    bool negative = false;
    const char* start = number_start(skip_blanks(text), negative);
    if (start == nullptr || !is_digit(*start)) return nullptr;
    long long parsed = 0;
    std::from_chars_result result = std::from_chars(start, start + std::strlen(start), parsed);
    if (result.ec != std::errc{}) return nullptr;
    if (negative) parsed = -parsed;
    if (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
        return nullptr;
    }
    value = static_cast<int>(parsed);
    return result.ptr;
}

const char* parse_unit(const char* text, char* unit, std::size_t unit_size) {
    std::size_t length = 0;
    while (!ends_unit(text[length])) ++length;
    std::size_t kept = length < unit_size - 1 ? length : unit_size - 1;
    std::memcpy(unit, text, kept);
    unit[kept] = '\0';
    return text + length;
}

const char* parse_reading(const char* text, double& value, char* unit, std::size_t unit_size) {
    const char* rest = parse_real(text, value);
    if (rest == nullptr) {
        value = std::numeric_limits<double>::quiet_NaN();
        unit[0] = '\0';
        return text;
    }
    return parse_unit(rest, unit, unit_size);
}

const char* parse_reading(const char* text, double& value) {
    const char* rest = parse_real(text, value);
    if (rest == nullptr) {
        value = std::numeric_limits<double>::quiet_NaN();
        return text;
    }
    while (!ends_unit(*rest)) ++rest;
    return rest;
}

int parse_int_list(const char* text, int* out, int count) {
    int written = 0;
    const char* next = text;
    while (written < count) {
        const char* rest = parse_int(next, out[written]);
        if (rest == nullptr) break;
        ++written;
        rest = skip_blanks(rest);
        if (*rest != ',') break;
        next = rest + 1;
    }
    return written;
}

}  // namespace tovrin::core
