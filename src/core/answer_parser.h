// The one reader of instrument answers. Grammar: optional blanks, a number
// (optional sign, digits, point, exponent) followed directly by its unit
// text, which runs to the next blank, comma or control character; or
// comma-separated integers. Numbers never follow the process locale.
#pragma once

#include <cstddef>

namespace tovrin::core {

// Reads a real at the start of text. Returns the position after it, or
// nullptr when the text does not begin with a number (value untouched).
const char* parse_real(const char* text, double& value);

// Reads an integer at the start of text. Returns the position after it, or
// nullptr when there is none or it does not fit an int (value untouched).
const char* parse_int(const char* text, int& value);

// Copies the unit text at the start of text into unit (unit_size bytes with
// the zero; a longer unit is cut). Returns the position after the unit.
const char* parse_unit(const char* text, char* unit, std::size_t unit_size);

// A number with its unit: value becomes NaN when there is no number, unit an
// empty text when there is no unit. Returns the position after the unit.
const char* parse_reading(const char* text, double& value, char* unit, std::size_t unit_size);

// A number whose unit is read and dropped (temperatures in CEL, record times).
const char* parse_reading(const char* text, double& value);

// Up to count comma-separated integers into out[0..]. Stops at the first field
// that is not an integer; the entries after it keep their values. Returns the
// number of entries written.
int parse_int_list(const char* text, int* out, int count);

}  // namespace tovrin::core
