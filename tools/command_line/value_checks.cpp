#include "command_line/value_checks.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <string>

#include "command_line/choice_table.h"
#include "output/number_text.h"

namespace tovrin::cli {

namespace {

// Decimal only; the text is then rewritten as such, since CLI11 would read
// "010" as octal.
bool parse_integer(const std::string& text, long long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [last, error] = std::from_chars(begin, end, value);
    return error == std::errc{} && last == end && begin != end;
}

// The same for a real, also a finite one.
bool parse_finite(std::string& text, double& value) {
    if (!parse_number(text, value) || !std::isfinite(value)) return false;
    text = number_text(value);
    return true;
}

std::string outside(const std::string& text, const std::string& bound) {
    return text + " is outside " + bound;
}

}  // namespace

CLI::Validator int_range(long long low, long long high) {
    std::string bound = std::to_string(low) + ".." + std::to_string(high);
    return CLI::Validator(
        [low, high, bound](std::string& text) -> std::string {
            long long value = 0;
            if (!parse_integer(text, value)) return text + " is not a whole number";
            if (value < low || value > high) return outside(text, bound);
            text = std::to_string(value);
            return {};
        },
        bound);
}

CLI::Validator int_at_least(long long low) {
    std::string bound = std::to_string(low) + " or more";
    return CLI::Validator(
        [low, bound](std::string& text) -> std::string {
            long long value = 0;
            if (!parse_integer(text, value)) return text + " is not a whole number";
            if (value < low) return text + " is less than " + std::to_string(low);
            text = std::to_string(value);
            return {};
        },
        bound);
}

CLI::Validator real_range(double low, double high) {
    std::string bound = number_text(low) + ".." + number_text(high);
    return CLI::Validator(
        [low, high, bound](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            if (value < low || value > high) return outside(text, bound);
            return {};
        },
        bound);
}

CLI::Validator finite_real() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            return {};
        },
        "finite");
}

CLI::Validator positive_real() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            if (!(value > 0.0)) return text + " is not above 0";
            return {};
        },
        "> 0");
}

CLI::Validator text_at_most(std::size_t longest) {
    std::string bound = "at most " + std::to_string(longest) + " characters";
    return CLI::Validator(
        [longest, bound](std::string& text) -> std::string {
            if (text.size() <= longest) return {};
            return "the text has " + std::to_string(text.size()) + " characters, " + bound;
        },
        bound);
}

CLI::Validator positive_up_to(double high) {
    std::string bound = "above 0, at most " + number_text(high);
    return CLI::Validator(
        [high, bound](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            if (!(value > 0.0) || value > high)
                return outside(text, "(0, " + number_text(high) + "]");
            return {};
        },
        bound);
}

CLI::Validator ChoiceTable::validator() const {
    std::string listed = names();
    return CLI::Validator([this](std::string& text) { return accept(text); },
                          numbers_too_ ? listed + " or its number" : listed);
}

}  // namespace tovrin::cli
