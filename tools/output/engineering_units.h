// Readings for people: the meter's value and unit text ("OHM", "CEL",
// "OHM/KM", ...) in engineering notation with the unit's symbol:
// 0.00123457 OHM -> "1.2346 mΩ", 23.5 CEL -> "23.50 °C", 12345 OHM ->
// "12.345 kΩ". Symbols fall back to ASCII ("mOhm", "degC") for an output
// that does not take UTF-8.
#pragma once

#include <string>

namespace tovrin::cli {

enum class Symbols { Utf8, Ascii };

// The value with `digits` significant digits (1..17), an SI prefix for the
// units that take one (resistance, resistance per length, seconds) and the
// unit's symbol; a unit it does not know is printed as the meter sent it.
// NaN is "no value".
std::string engineering(double value, const std::string& unit, int digits, Symbols symbols);

// The same for a resistance in ohms.
std::string ohms(double value, int digits, Symbols symbols);

// A temperature in degrees Celsius with `decimals` decimals: "23.5 °C".
std::string celsius(double value, int decimals, Symbols symbols);

// The unit's symbol with the prefix that engineering() would pick for
// magnitude, and the factor that scales a value to it: ("mΩ", 1e3) for
// 0.0015 OHM. For the axis of a plot.
struct ScaledUnit {
    std::string symbol;
    double factor;
};
ScaledUnit scaled_unit(double magnitude, const std::string& unit, Symbols symbols);

// The symbols the standard output takes: UTF-8 unless the terminal's
// character set says otherwise (terminal_*.cpp).
Symbols output_symbols();

}  // namespace tovrin::cli
