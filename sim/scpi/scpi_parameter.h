// Reading the parameters of a command: decimal numbers with an optional
// unit suffix and SI prefix, MIN/MAX/DEF, booleans and character data. Each
// reader returns 0 or the SCPI error number that the command then queues.
// Numbers are read with std::from_chars, never by the process locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovrin::sim {

// What a numeric parameter takes. MIN, MAX and DEF (short or long form)
// stand for min, max and def.
struct NumberRule {
    const char* unit;  // the unit suffix that may follow ("OHM"); nullptr: none
    double min;
    double max;
    double def;
};

// A number in [rule.min, rule.max] (else -222), scaled by its suffix.
int read_number(std::string_view text, const NumberRule& rule, double& value);

// A number rounded to the nearest integer, then checked against the rule.
int read_integer(std::string_view text, const NumberRule& rule, int& value);

// ON, OFF or a number (non-zero after rounding is ON).
int read_boolean(std::string_view text, bool& value);

// One of count keywords in mixed case ("SQUare"); index receives its
// position. Anything else gives -224.
int read_choice(std::string_view text, const char* const* choices, std::size_t count, int& index);

// The factor of a unit suffix for unit ("MOHM" for "OHM" gives 1e-3), or
// false when the suffix is not unit with a known prefix.
bool unit_factor(std::string_view suffix, std::string_view unit, double& factor);

}  // namespace tovrin::sim
