// The serial block protocol: every command travels in a frame addressed to
// the instrument's group and user address and is confirmed with one byte;
// every answer is fetched with a poll frame and comes back as one block or
// more, each of which the driver confirms in turn.
//
// The exchange operations take the slot as the route resolved it, once per
// exchange (open_serial_slot): its port and address pair. They return their
// code.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/driver_state.h"
#include "serial/serial_state.h"
#include "tovrin.h"

namespace tovrin::serial {

// Longest text of one answer block, its line end included, ETX excluded.
inline constexpr int kMaxBlockText = 149;
// Bytes before an answer block's STX that are skipped as line noise; one
// more ends the read (231). As many as a block's text.
inline constexpr int kMaxNoiseBytes = kMaxBlockText;
// Replies to a text frame other than ACK, NAK and EOT are noise: the real
// reply is waited for behind each of them for up to one port time-out, and
// only when none comes is the frame sent again. No more than this many are
// taken in one exchange.
inline constexpr int kMaxStrayReplies = 10;
// The pause after every reply byte to a text frame, before acting on it.
inline constexpr double kReplyPauseSeconds = 0.01;

// The total bound of one exchange (a command, or a query and its answer):
// kExchangeTimeouts port time-outs plus kExchangeAllowanceSeconds, counted
// from the exchange's start. Past it the exchange sends no repeat and asks
// for none, its reads take only what has arrived, and it ends with 231.
// The multiple is what a sound exchange can need when every reply takes
// nearly the whole time-out:
//   the command frame goes at most 6 times (the first and 5 NAK repeats),
//     each waiting up to one time-out for its reply byte:          6
//   an answer block goes at most 6 times (the poll and 5 NAKs), each
//     waiting up to one time-out to start and one for its bytes
//     (what the terminated read allows; the check character follows
//     the ETX at once):                                             12
//   an answer too long for one block has a second one, started by the
//     byte after the first and read in one time-out:                 2
//   the byte after the last block (EOT):                             1
// Stray replies are line noise, not part of a sound exchange (each may
// cost one time-out of waiting for the reply behind it). The
// allowance holds the pauses after the reply bytes (6 x 10 ms) and the
// scheduling slack of each wait, and lets a time-out of 0 (take what has
// arrived, wait for nothing) still repeat a frame or a block.
inline constexpr int kExchangeTimeouts = 21;
inline constexpr double kExchangeAllowanceSeconds = 0.25;

// After the NAK limit on an answer block the instrument still repeats the
// block once more. The failing exchange waits for the line to fall quiet
// (no byte for the port's time-out, but at most kQuietIntervalSeconds),
// for at most kSettleLimitSeconds in all (a whole block at 1200 baud takes
// 1.3 s), and empties the input, so that the repeat does not meet the next
// exchange.
inline constexpr double kQuietIntervalSeconds = 0.2;
inline constexpr double kSettleLimitSeconds = 2.0;

// That wait on port: what the instrument still sends after an exchange
// that failed, or a read-out left unread at its record bound, is dropped
// here instead of meeting the next exchange.
void settle_line(int port);

// Bytes of every kind read for one answer (start bytes, text kept and
// dropped, ETX, check characters): an instrument that never ends a block,
// or never stops sending blocks, is given up at this.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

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

// One hexadecimal digit, 10..15 as "A".."F".
char address_digit(int address);

// XOR of every byte of text_with_etx, with bit 7 set.
unsigned char block_check_char(std::string_view text_with_etx);

// The frame's bytes into out; returns their count, or 0 when capacity is too
// small (never a cut frame).
std::size_t encode_frame(const TextFrame& frame, char* out, std::size_t capacity);
std::size_t encode_frame(const PollFrame& frame, char* out, std::size_t capacity);

// Whether text holds a byte that the block protocol reserves for itself
// (STX, ETX, EOT, ENQ, ACK, NAK): inside a frame it would end the frame or
// start another one. Line feed and carriage return are text.
bool holds_reserved_byte(std::string_view text);

// The total bound of an exchange on a port with this time-out, in seconds.
double exchange_bound_seconds(double timeout_seconds);

// The bound of one exchange on slot's port, from construction to
// destruction.
class ExchangeBound {
public:
    explicit ExchangeBound(const SerialSlot& slot);
    ~ExchangeBound();
    ExchangeBound(const ExchangeBound&) = delete;
    ExchangeBound& operator=(const ExchangeBound&) = delete;

private:
    int port_;
};

// Builds a PollFrame (empty text) or a TextFrame for the slot and writes it
// with one write. Returns 0 or 230.
int serial_send_frame(const SerialSlot& slot, const char* selectCode, std::string_view text);

// Sends a TextFrame and waits for its ACK, repeating it on NAK (up to
// nak_retry_limit times) and on stray bytes that no reply follows within
// the time-out (up to kMaxStrayReplies in all). Returns 0, 230, 231, 300 or
// 301.
int serial_send_message(const SerialSlot& slot, const char* selectCode, std::string_view text);

// Reads one answer block, asks for a repeat (NAK) while its block check fails
// (up to nak_retry_limit times), acknowledges it and hands its text back
// without its last two characters (the line end), cut to answer_size bytes
// as a terminated text. Returns 0, 231, 300, 301 (EOT instead of a block;
// nothing is sent; serial_state.nak_retry_count tells how many blocks were refused
// before it) or 241 for a block whose text went on past kMaxBlockText: the
// rest was read to its ETX and dropped, the block acknowledged when its
// check passed, and the part that fits handed back.
int serial_read_block(const SerialSlot& slot, char* answer,
                      std::size_t answer_size = tovrin_MAX_CMD);

// Sends a poll and reads the answer: its blocks in turn, each acknowledged,
// while the byte after a block is STX (a following block), up to the byte
// that ends it (EOT). The answer (tovrin_MAX_CMD bytes) receives the blocks'
// text without its last two characters. Returns 0; 241 when the answer does
// not fit or a block overflowed (the part that fits handed back, the rest
// read and dropped); 231 with the text of the blocks accepted so far handed
// back; 230, 300 (after the line fell quiet) or 301 with the answer
// untouched.
int serial_poll_answer(const SerialSlot& slot, const char* selectCode, std::string_view text,
                       char* answer);

}  // namespace tovrin::serial
