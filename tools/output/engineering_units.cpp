#include "output/engineering_units.h"

#include <charconv>
#include <cmath>

#include "output/number_text.h"

namespace tovrin::cli {

namespace {

struct UnitSymbol {
    const char* meter_text;  // as the meter sends it
    const char* utf8;
    const char* ascii;
    bool takes_prefix;
};

// Resistivity and conductivity are quoted in their own compound units
// (0.0175 Ω mm²/m for copper): a prefix there would only confuse.
constexpr UnitSymbol kUnits[] = {
    {"OHM", "Ω", "Ohm", true},
    {"OHM/M", "Ω/m", "Ohm/m", true},
    {"OHM/KM", "Ω/km", "Ohm/km", true},
    {"OHM/10FT", "Ω/10 ft", "Ohm/10 ft", true},
    {"OHM/KFT", "Ω/kft", "Ohm/kft", true},
    {"OHMMM2/M", "Ω mm²/m", "Ohm mm2/m", false},
    {"M/OHMMM2", "m/(Ω mm²)", "m/(Ohm mm2)", false},
    {"PCT", "%", "%", false},
    {"CEL", "°C", "degC", false},
    {"S", "s", "s", true},
};

struct Prefix {
    int exponent;
    const char* utf8;
    const char* ascii;
};

constexpr Prefix kPrefixes[] = {
    {-12, "p", "p"}, {-9, "n", "n"}, {-6, "µ", "u"}, {-3, "m", "m"},
    {0, "", ""},     {3, "k", "k"},  {6, "M", "M"},  {9, "G", "G"},
};

const UnitSymbol* find_unit(const std::string& text) {
    for (const UnitSymbol& unit : kUnits) {
        if (text == unit.meter_text) return &unit;
    }
    return nullptr;
}

const char* symbol_of(const UnitSymbol& unit, Symbols symbols) {
    return symbols == Symbols::Utf8 ? unit.utf8 : unit.ascii;
}

// value rounded to digits significant digits, exactly as it will print.
double round_significant(double value, int digits) {
    char text[64];
    auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text, result.ptr, rounded);
    return rounded;
}

const Prefix& prefix_for(double magnitude) {
    int exponent = magnitude > 0.0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    int engineering_exponent = static_cast<int>(std::floor(exponent / 3.0)) * 3;
    const Prefix* chosen = &kPrefixes[0];
    for (const Prefix& prefix : kPrefixes) {
        if (prefix.exponent <= engineering_exponent) chosen = &prefix;
    }
    return *chosen;
}

// The number with digits significant digits: 1.2346, 12.346, 0.0075000.
std::string mantissa_text(double mantissa, int digits) {
    double magnitude = std::fabs(mantissa);
    int exponent = magnitude > 0.0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    int decimals = digits - 1 - exponent;
    return fixed_text(mantissa, decimals > 0 ? decimals : 0);
}

std::string plain(double value, int digits) {
    double magnitude = std::fabs(value);
    if (magnitude != 0.0 && (magnitude < 1e-3 || magnitude >= 1e6)) {
        char text[64];
        auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                    digits - 1);
        return std::string(text, result.ptr);
    }
    return mantissa_text(round_significant(value, digits), digits);
}

std::string joined(const std::string& number, const std::string& symbol) {
    return symbol.empty() ? number : number + " " + symbol;
}

int clamp_digits(int digits) {
    return digits < 1 ? 1 : digits > 17 ? 17 : digits;
}

}  // namespace

ScaledUnit scaled_unit(double magnitude, const std::string& unit, Symbols symbols) {
    const UnitSymbol* known = find_unit(unit);
    if (known == nullptr) return {unit, 1.0};
    if (!known->takes_prefix || !std::isfinite(magnitude)) return {symbol_of(*known, symbols), 1.0};
    const Prefix& prefix = prefix_for(std::fabs(magnitude));
    return {std::string(symbols == Symbols::Utf8 ? prefix.utf8 : prefix.ascii) +
                symbol_of(*known, symbols),
            std::pow(10.0, -prefix.exponent)};
}

std::string engineering(double value, const std::string& unit, int digits, Symbols symbols) {
    digits = clamp_digits(digits);
    const UnitSymbol* known = find_unit(unit);
    if (std::isnan(value)) return "no value";
    if (std::isinf(value)) {
        return joined(value > 0 ? "inf" : "-inf", known ? symbol_of(*known, symbols) : unit);
    }
    if (known == nullptr) return joined(plain(value, digits), unit);
    if (!known->takes_prefix) return joined(plain(value, digits), symbol_of(*known, symbols));
    // Round first: 999.996 mOhm at five digits is 1.0000 Ohm.
    double rounded = round_significant(value, digits);
    ScaledUnit scaled = scaled_unit(rounded, unit, symbols);
    return joined(mantissa_text(rounded * scaled.factor, digits), scaled.symbol);
}

std::string ohms(double value, int digits, Symbols symbols) {
    return engineering(value, "OHM", digits, symbols);
}

std::string celsius(double value, int decimals, Symbols symbols) {
    if (std::isnan(value)) return "no value";
    return fixed_text(value, decimals) + (symbols == Symbols::Utf8 ? " °C" : " degC");
}

}  // namespace tovrin::cli
