#include "scpi/program_message.h"

#include "scpi/scpi_errors.h"

namespace tovrin::sim {

namespace {

// IEEE 488.2 limits a program mnemonic to twelve characters.
constexpr std::size_t kMaxMnemonicLength = 12;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_header_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_' || c == ':' || c == '*' || c == '?';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at separator outside quoted strings; an open quote runs to the end.
std::vector<std::string_view> split_outside_quotes(std::string_view text, char separator,
                                                   bool& unterminated) {
    std::vector<std::string_view> parts;
    char quote = '\0';
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    unterminated = quote != '\0';
    return parts;
}

int parse_mnemonic(std::string_view word, Header& header) {
    if (word.empty() || !is_letter(word.front())) return kSyntaxError;
    for (char c : word) {
        if (!is_letter(c) && !is_digit(c) && c != '_') return kSyntaxError;
    }
    std::size_t letters = word.size();
    while (letters > 0 && is_digit(word[letters - 1])) --letters;
    if (letters > kMaxMnemonicLength) return kMnemonicTooLong;
    header.mnemonics.emplace_back(word);
    return 0;
}

int parse_header(std::string_view text, Header& header) {
    if (!text.empty() && text.back() == '?') {
        header.query = true;
        text.remove_suffix(1);
    }
    if (text.find('?') != std::string_view::npos) return kSyntaxError;
    if (!text.empty() && text.front() == '*') {
        header.common = true;
        std::string_view name = text.substr(1);
        if (name.empty()) return kSyntaxError;
        for (char c : name) {
            if (!is_letter(c)) return kSyntaxError;
        }
        header.mnemonics.emplace_back(text);
        return 0;
    }
    if (!text.empty() && text.front() == ':') {
        header.rooted = true;
        text.remove_prefix(1);
    }
    while (true) {
        std::size_t colon = text.find(':');
        int error = parse_mnemonic(text.substr(0, colon), header);
        if (error != 0) return error;
        if (colon == std::string_view::npos) return 0;
        text.remove_prefix(colon + 1);
    }
}

ProgramUnit parse_unit(std::string_view text) {
    ProgramUnit unit;
    std::size_t header_end = 0;
    while (header_end < text.size() && is_header_char(text[header_end])) ++header_end;
    if (header_end < text.size() && !is_blank(text[header_end])) {
        unit.error = header_end == 0 ? kSyntaxError : kHeaderSeparatorError;
        return unit;
    }
    unit.error = parse_header(text.substr(0, header_end), unit.header);
    if (unit.error != 0) return unit;
    std::string_view rest = trim(text.substr(header_end));
    if (rest.empty()) return unit;
    bool unterminated = false;
    for (std::string_view parameter : split_outside_quotes(rest, ',', unterminated)) {
        parameter = trim(parameter);
        if (parameter.empty()) unit.error = kSyntaxError;
        unit.parameters.emplace_back(parameter);
    }
    if (unterminated) unit.error = kSyntaxError;
    return unit;
}

}  // namespace

std::vector<ProgramUnit> split_program_message(std::string_view message) {
    std::vector<ProgramUnit> units;
    bool unterminated = false;
    for (std::string_view text : split_outside_quotes(message, ';', unterminated)) {
        text = trim(text);
        if (!text.empty()) units.push_back(parse_unit(text));
    }
    return units;
}

}  // namespace tovrin::sim
