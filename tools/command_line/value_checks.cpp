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

// A bound as it is shown: whole, or rounded inwards to the decimals.
std::string bound_text(double bound, int decimals, bool upper) {
    if (decimals < 0) return number_text(bound);
    double scale = std::pow(10.0, decimals);
    double rounded =
        (upper ? std::floor(bound * scale + 1e-9) : std::ceil(bound * scale - 1e-9)) / scale;
    double shown = rounded;
    parse_number(fixed_text(rounded, decimals), shown);
    return number_text(shown);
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
        std::to_string(low) + " to " + std::to_string(high));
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

CLI::Validator real_range(double low, double high, int decimals) {
    std::string shown_low = bound_text(low, decimals, false);
    std::string shown_high = bound_text(high, decimals, true);
    std::string bound = shown_low + ".." + shown_high;
    return CLI::Validator(
        [low, high, bound](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            if (value < low || value > high) return outside(text, bound);
            return {};
        },
        shown_low + " to " + shown_high);
}

CLI::Validator finite_real() {
    // Any number: the help says nothing of a bound.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            return {};
        },
        "");
}

CLI::Validator positive_real() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            if (!parse_finite(text, value)) return text + " is not a finite number";
            if (!(value > 0.0)) return text + " is not above 0";
            return {};
        },
        "above 0");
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
    std::string listed = spoken_names();
    // The name carries the choices for the shell's completion.
    std::string words;
    for (const std::string& name : listed_names()) words += " " + name;
    return CLI::Validator([this](std::string& text) { return accept(text); },
                          numbers_too_ ? listed + ", or its number" : listed,
                          kChoiceValidatorName + words);
}

}  // namespace tovrin::cli
