// Reading one answer block off the line: its start byte, its text up to ETX,
// its block check character, the NAK that asks for a repeat while the check
// fails and the ACK once it passes. A text longer than a block may be is a
// block error, not an answer: what does not fit is read to its ETX and
// dropped, counted and checked all the same, so that the line is left at
// the block's end.
#pragma once

#include <cstddef>

#include "serial/serial_state.h"

namespace tovrin::serial {

// One transmission of an answer block as read. The first `kept` bytes of
// its text (at most kMaxBlockText) are in serial_state.receive_buffer.
struct BlockReading {
    std::size_t kept = 0;       // text bytes in receive_buffer, ETX excluded
    std::size_t length = 0;     // every text byte, the dropped ones included
    unsigned int text_xor = 0;  // XOR of every text byte, the dropped ones included
    int received_bcc = -1;      // -1 with the block check off

    bool overflowed() const { return length > kept; }
};

// What the reads of one answer may still take, in bytes of every kind
// (start bytes, text, ETX, check characters), so that an instrument that
// never ends a block, or sends blocks without end, cannot hold the caller.
struct AnswerBudget {
    std::size_t bytes_left;
};

// Reads one answer block on port, asks for a repeat (NAK) while its block
// check fails (up to nak_retry_limit times; the block that uses up the limit
// gets its NAK too) and acknowledges it (ACK) once it passes, also when it
// overflowed. start_taken: the block's STX has already been read; else the
// bytes before the STX are skipped as noise (at most kMaxNoiseBytes).
// Returns 0; 231 when a read fails, the budget runs out, more noise comes,
// or the exchange's bound has passed while noise is skipped or when a repeat
// would be asked for (no NAK then); 300; or
// 301 for EOT instead of a block, with serial_state.nak_retry_count telling how
// many blocks were refused before it.
int receive_answer_block(int port, bool start_taken, BlockReading& block, AnswerBudget& budget);

}  // namespace tovrin::serial
