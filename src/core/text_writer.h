// A bounded writer of text into a caller's buffer: it never writes past the
// buffer, always keeps room for the terminating zero, and remembers when
// something did not fit. Numbers go through std::to_chars, which follows no
// locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovrin::core {

class TextWriter {
public:
    // size: the bytes of out, at least 1.
    TextWriter(char* out, std::size_t size) : out_(out), size_(size) {}

    TextWriter& text(std::string_view part);
    TextWriter& number(long long value);
    // "0x" and the value's lower-case hexadecimal digits, at least min_digits.
    TextWriter& hex(unsigned long value, int min_digits = 1);

    std::size_t length() const { return length_; }
    bool overflowed() const { return overflowed_; }

    // Terminates what was written; returns its length.
    std::size_t finish();
    // As finish; a text that did not fit is cut at its last blank (inside
    // the buffer, the blank dropped) and closed by cut_mark.
    std::size_t finish_cut_at_blank(std::string_view cut_mark);

private:
    char* out_;
    std::size_t size_;
    std::size_t length_ = 0;
    bool overflowed_ = false;
};

}  // namespace tovrin::core
