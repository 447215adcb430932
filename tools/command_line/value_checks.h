// Checks of option values, with the bounds the driver itself applies, so
// that a wrong value is refused by name before anything reaches the meter
// ("--baud: 115200 is outside 1200..19200"). CLI11's own Range lets a NaN
// through and prints a double's full bound; these do neither.
#pragma once

#include <cstddef>

namespace CLI {
class Validator;
}  // namespace CLI

namespace tovrin::cli {

// An integer from low to high, both included.
CLI::Validator int_range(long long low, long long high);
// An integer of at least low.
CLI::Validator int_at_least(long long low);
// A finite real from low to high, both included.
CLI::Validator real_range(double low, double high);
// A finite real (the driver refuses NaN and infinities).
CLI::Validator finite_real();
// A finite real above 0.
CLI::Validator positive_real();
// A text of at most `longest` bytes.
CLI::Validator text_at_most(std::size_t longest);
// A finite real above 0 and at most high.
CLI::Validator positive_up_to(double high);

}  // namespace tovrin::cli
