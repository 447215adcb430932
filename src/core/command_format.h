// The one place that turns a command pattern and its arguments into text.
// Placeholders: %i and %d a decimal integer with its sign, %f a real in plain
// decimal notation (the shortest text that reads back as the same double),
// %% a single percent sign. Numbers never follow the process locale.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace tovrin::core {

class CommandArg {
public:
    CommandArg(int value)
        : is_real_(false), integer_(value) {}  // NOLINT(google-explicit-constructor)
    CommandArg(double value)
        : is_real_(true), real_(value) {}  // NOLINT(google-explicit-constructor)

    bool is_real() const { return is_real_; }
    int integer() const { return integer_; }
    double real() const { return is_real_ ? real_ : static_cast<double>(integer_); }

private:
    bool is_real_;
    int integer_ = 0;
    double real_ = 0.0;
};

// Writes the formatted text, zero-terminated, into out, which holds
// max_text characters plus the zero. Returns false, with out holding an empty
// text, when the text would be longer: a command is never cut. A NaN or
// infinite real is refused the same way.
bool format_text(char* out, std::size_t max_text, const char* pattern,
                 std::initializer_list<CommandArg> args);

// Formats into command_buffer (at most tovrin_MAX_CMD characters). Returns 0,
// or TOVRIN_ERR_TEXT_TOO_LONG when the text does not fit (or would carry a
// NaN or infinity, which the argument checks refuse first).
int format_command(const char* pattern, std::initializer_list<CommandArg> args = {});

}  // namespace tovrin::core
