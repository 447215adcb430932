// Numbers as text without the locale (std::to_chars): the shortest text that
// reads back as the same double ("0.00123457", "12345", "1e-09"), or one
// with a set number of decimals.
#pragma once

#include <string>

namespace tovrin::cli {

std::string number_text(double value);
std::string fixed_text(double value, int decimals);
// A real read without the locale, the whole text taken ("+1.5" too);
// false when it is not a number.
bool parse_number(const std::string& text, double& value);

}  // namespace tovrin::cli
