#include "core/text_writer.h"

#include <charconv>
#include <cstring>

namespace tovrin::core {

TextWriter& TextWriter::text(std::string_view part) {
    std::size_t room = size_ - 1 - length_;
    std::size_t taken = part.size() < room ? part.size() : room;
    // An empty view may carry no pointer at all.
    if (taken > 0) std::memcpy(out_ + length_, part.data(), taken);
    length_ += taken;
    if (taken < part.size()) overflowed_ = true;
    return *this;
}

TextWriter& TextWriter::number(long long value) {
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    return text({digits, static_cast<std::size_t>(result.ptr - digits)});
}

TextWriter& TextWriter::hex(unsigned long value, int min_digits) {
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value, 16);
    text("0x");
    for (auto count = result.ptr - digits; count < min_digits; ++count) text("0");
    return text({digits, static_cast<std::size_t>(result.ptr - digits)});
}

std::size_t TextWriter::finish() {
    out_[length_] = '\0';
    return length_;
}

std::size_t TextWriter::finish_cut_at_blank(std::string_view cut_mark) {
    std::size_t limit = size_ - 1;
    if (overflowed_ && cut_mark.size() < limit) {
        std::size_t keep = limit - cut_mark.size();
        // The last blank at most one past the kept characters (a word that
        // ends right at the cut is whole), not the first character.
        std::size_t end = keep + 1;
        while (end > 1 && out_[end - 1] != ' ') --end;
        length_ = end > 1 ? end - 1 : keep;
        std::memcpy(out_ + length_, cut_mark.data(), cut_mark.size());
        length_ += cut_mark.size();
    }
    return finish();
}

}  // namespace tovrin::core
