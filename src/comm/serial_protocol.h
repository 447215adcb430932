// The serial block protocol: every command travels in a frame addressed to
// the instrument's group and user address and is confirmed with one byte;
// every answer is fetched with a poll frame and comes back as a block that
// the driver confirms in turn.
//
// The exchange operations take an instrumentID; a slot that is not open
// (10 included) gives 232 and nothing is written. They return their code and
// leave driver_status to the caller.
#pragma once

#include <cstddef>
#include <string_view>

#include "tovrin.h"

namespace tovrin::comm {

// Longest AnswerBlock text, its line end included, ETX excluded.
inline constexpr int kMaxBlockText = 149;
// Replies to a text frame other than ACK, NAK and EOT are answered with the
// frame again, but no more often than this in one exchange.
inline constexpr int kMaxStrayReplies = 10;
// The pause after every reply byte to a text frame, before acting on it.
inline constexpr double kReplyPauseSeconds = 0.01;

inline constexpr char kTextSelect[] = "sr";
inline constexpr char kPollSelect[] = "po";

// Library to instrument: EOT, the group digit twice, the user digit twice,
// the select code, STX, the text (with its line feed), ETX, and the block
// check character when with_block_check.
struct TextFrame {
    int groupAddress;
    int userAddress;
    const char* selectCode;
    std::string_view text;
    bool with_block_check;
};

// Library to instrument, 8 bytes: EOT, the group digit twice, the user digit
// twice, the select code, ENQ. Never a block check character.
struct PollFrame {
    int groupAddress;
    int userAddress;
    const char* selectCode;
};

// Instrument to library, as received: the text with ETX appended (the text's
// last two characters are the answer's line end) and the block check
// character that followed, or -1 with the block check off.
struct AnswerBlock {
    std::string_view text_with_etx;
    int received_bcc;
};

// One hexadecimal digit, 10..15 as "A".."F".
char address_digit(int address);

// XOR of every byte of text_with_etx, with bit 7 set.
unsigned char block_check_char(std::string_view text_with_etx);

// The frame's bytes into out; returns their count, or 0 when capacity is too
// small (never a cut frame).
std::size_t encode_frame(const TextFrame& frame, char* out, std::size_t capacity);
std::size_t encode_frame(const PollFrame& frame, char* out, std::size_t capacity);

// Whether a received block passes its check (always, with the check off).
bool block_check_passes(const AnswerBlock& block);

// Copies the block's answer, its text without the line end (empty when the
// text is shorter than two characters), into answer (answer_size bytes) as a
// terminated text.
void hand_back_answer(const AnswerBlock& block, char* answer, std::size_t answer_size);

// Builds a PollFrame (empty text) or a TextFrame for the slot and writes it
// with one write. Returns 0, 230 or 232.
int serial_send_frame(int slot, const char* selectCode, std::string_view text);

// Sends a TextFrame and waits for its ACK, repeating it on NAK (up to
// nak_retry_limit times) and on stray bytes. Returns 0, 230, 231, 232, 300
// or 301.
int serial_send_message(int slot, const char* selectCode, std::string_view text);

// Reads one AnswerBlock, asks for a repeat (NAK) while its block check fails
// (up to nak_retry_limit times), acknowledges it and hands its answer back.
// Returns 0, 231, 232, 300 or 301 (EOT instead of a block; nothing is sent).
int serial_read_block(int slot, char* answer, std::size_t answer_size = tovrin_MAX_CMD);

// Sends a poll and reads one block, then the byte that follows it (EOT after
// a single block). Returns 0, 230, 231, 232, 300 or 301.
int serial_poll_answer(int slot, const char* selectCode, std::string_view text, char* answer);

}  // namespace tovrin::comm
