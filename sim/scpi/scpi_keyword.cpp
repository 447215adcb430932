#include "scpi/scpi_keyword.h"

namespace tovrin::sim {

namespace {

constexpr std::size_t kMaxSuffixDigits = 4;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

}  // namespace

bool split_mnemonic(std::string_view text, Mnemonic& mnemonic) {
    std::size_t end = text.size();
    while (end > 0 && is_digit(text[end - 1])) --end;
    if (text.size() - end > kMaxSuffixDigits) return false;
    mnemonic.word = text.substr(0, end);
    mnemonic.suffix = kNoSuffix;
    if (end < text.size()) {
        int value = 0;
        for (char c : text.substr(end)) value = value * 10 + (c - '0');
        mnemonic.suffix = value;
    }
    return true;
}

bool keyword_matches(std::string_view keyword, std::string_view word) {
    return equal_ignoring_case(keyword, word) || equal_ignoring_case(short_form(keyword), word);
}

std::string short_form(std::string_view keyword) {
    std::string form;
    for (char c : keyword) {
        if (is_upper(c) || is_digit(c) || c == '*' || c == '_') form += c;
    }
    return form;
}

std::string to_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upper(c);
    return result;
}

}  // namespace tovrin::sim
