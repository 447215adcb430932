// Writing answers in the one grammar that the driver's parser reads: a
// number (sign, digits, point, exponent) followed directly by its unit text
// ("1.234567E-03OHM"), integers in decimal, error answers as
// <n>,"<text>". Numbers go through std::to_chars, never the locale.
#pragma once

#include <string>
#include <string_view>

namespace tovrin::sim {

// Exponent form with decimals digits after the point: "1.234567E-03".
std::string format_exponent(double value, int decimals);
// Plain decimal with at most decimals digits after the point, trailing
// zeros dropped: "16.7", "50", "23.5".
std::string format_decimal(double value, int decimals);
std::string format_integer(long long value);
// SCPI booleans answer 1 or 0.
std::string format_boolean(bool value);
// An error queue entry: -113,"Undefined header".
std::string format_error(int code, std::string_view text);

}  // namespace tovrin::sim
