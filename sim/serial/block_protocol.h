// The block protocol as the meter sees it on its RS-232 line: the control
// characters, the address digits, the block check character and the
// answer blocks the meter sends. Frames from the controller are read by
// FrameReader (frame_reader.h); the line's behaviour is SerialLine's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::sim {

class Meter;

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kEnq = 0x05;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;

// The longest text of one answer block, its line end included: what the
// controller reads with one terminated read.
inline constexpr std::size_t kMaxBlockText = 149;

// A meter's group and user address on the line, 0..15 each.
struct MeterAddress {
    int group = 1;
    int user = 2;
    friend bool operator==(const MeterAddress& a, const MeterAddress& b) {
        return a.group == b.group && a.user == b.user;
    }
    friend bool operator!=(const MeterAddress& a, const MeterAddress& b) { return !(a == b); }
};

inline bool valid_address(const MeterAddress& address) {
    return address.group >= 0 && address.group <= 15 && address.user >= 0 && address.user <= 15;
}

// The address of one hexadecimal digit ("0".."9", "A".."F", "a".."f"), or -1.
int address_of_digit(char digit);
// One hexadecimal digit, upper case for 10..15.
char digit_of_address(int address);

// XOR of every byte of text_with_etx, with bit 7 set (128..255).
unsigned char block_check_char(std::string_view text_with_etx);

// STX, text, ETX and, with the block check on, the check character; a
// corrupt check is the right one with bit 0 flipped (bit 7 stays set).
std::string encode_block(std::string_view text, bool with_block_check, bool corrupt_check);

// The texts of the blocks that carry the meter's unread answer: one block
// per record of a record list (each closed by CR LF), otherwise the answer
// in pieces of at most kMaxBlockText bytes. Empty when nothing is unread.
std::vector<std::string> answer_block_texts(const Meter& meter);

}  // namespace tovrin::sim
