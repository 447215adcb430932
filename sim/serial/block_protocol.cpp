#include "serial/block_protocol.h"

#include "meter/meter.h"

namespace tovrin::sim {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

int address_of_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    // The controller's hexadecimal conversion may write lower case.
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

char digit_of_address(int address) {
    return kHexDigits[address & 0x0F];
}

unsigned char block_check_char(std::string_view text_with_etx) {
    unsigned int check = 0;
    for (char byte : text_with_etx) check ^= static_cast<unsigned char>(byte);
    return static_cast<unsigned char>(check | 0x80U);
}

std::string encode_block(std::string_view text, bool with_block_check, bool corrupt_check) {
    std::string block;
    block.reserve(text.size() + 3);
    block += kStx;
    block += text;
    block += kEtx;
    if (with_block_check) {
        // The check covers the text and its ETX, not the STX.
        unsigned char check = block_check_char(std::string_view(block).substr(1));
        if (corrupt_check) check ^= 0x01U;
        block += static_cast<char>(check);
    }
    return block;
}

std::vector<std::string> answer_block_texts(const Meter& meter) {
    std::vector<std::string> texts;
    if (const std::vector<std::string>* records = meter.pending_records()) {
        for (const std::string& record : *records) texts.push_back(record + std::string(kLineEnd));
        return texts;
    }
    std::string_view answer = meter.pending_output();
    while (!answer.empty()) {
        std::size_t piece = answer.size() < kMaxBlockText ? answer.size() : kMaxBlockText;
        texts.emplace_back(answer.substr(0, piece));
        answer.remove_prefix(piece);
    }
    return texts;
}

}  // namespace tovrin::sim
