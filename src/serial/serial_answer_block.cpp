#include "serial/serial_answer_block.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "serial/serial_failure_causes.h"
#include "serial/serial_port.h"
#include "serial/serial_protocol.h"
#include "serial/serial_state.h"
#include "tovrin.h"

namespace tovrin::serial {

using core::state;

namespace {

bool spend(AnswerBudget& budget, std::size_t bytes) {
    if (bytes > budget.bytes_left) {
        budget.bytes_left = 0;
        return false;
    }
    budget.bytes_left -= bytes;
    return true;
}

// A text that filled the buffer has not had its ETX read yet. The next byte
// is either that ETX or the start of what does not fit, which is read to
// the ETX and dropped.
int read_past_buffer(int port, BlockReading& block, AnswerBudget& budget) {
    for (;;) {
        int byte = ComRdByte(port);
        if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
        if (byte == ETX) return 0;
        if (!spend(budget, 1)) return TOVRIN_ERR_READ;
        ++block.length;
        block.text_xor ^= static_cast<unsigned int>(byte);
    }
}

// The block after its start byte: the text to ETX, then the check character.
int read_block_rest(int port, BlockReading& block, AnswerBudget& budget) {
    int length = ComRdTerm(port, serial_state.receive_buffer, kMaxBlockText, ETX);
    if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
    block.kept = block.length = static_cast<std::size_t>(length);
    for (std::size_t i = 0; i < block.kept; ++i) {
        block.text_xor ^= static_cast<unsigned char>(serial_state.receive_buffer[i]);
    }
    // The text and its ETX.
    if (!spend(budget, block.kept + 1)) return TOVRIN_ERR_READ;
    if (block.kept == static_cast<std::size_t>(kMaxBlockText)) {
        if (int code = read_past_buffer(port, block, budget); code != 0) return code;
    }
    if (serial_state.block_check_enabled == 1) {
        block.received_bcc = ComRdByte(port);
        if (GetRs232Err() != 0 || !spend(budget, 1)) return TOVRIN_ERR_READ;
    }
    return 0;
}

// Reads up to a block's STX. The instrument starts every block with STX, so
// a byte before it is line noise, not a block: it is skipped, but no more
// than kMaxNoiseBytes of them and not past the exchange's bound. Returns 0
// once the STX is read, 301 for EOT, 231 otherwise.
int read_block_start(int port, AnswerBudget& budget) {
    for (int noise = 0;; ++noise) {
        int start = ComRdByte(port);
        if (GetRs232Err() != 0) return note_no_answer(port), TOVRIN_ERR_READ;
        if (start == EOT) return TOVRIN_ERR_EOT;
        if (!spend(budget, 1)) return TOVRIN_ERR_READ;
        if (start == STX) return 0;
        if (noise == kMaxNoiseBytes || exchange_bound_passed(port)) return TOVRIN_ERR_READ;
    }
}

// As block_check_char, over the dropped text bytes too.
bool block_passes(const BlockReading& block) {
    if (block.received_bcc < 0) return true;
    unsigned int expected = ((block.text_xor ^ static_cast<unsigned int>(ETX)) | 0x80U) & 0xFFU;
    return static_cast<unsigned int>(block.received_bcc) == expected;
}

}  // namespace

int receive_answer_block(int port, bool start_taken, BlockReading& block, AnswerBudget& budget) {
    serial_state.nak_retry_count = 0;
    for (;;) {
        if (!start_taken) {
            if (int code = read_block_start(port, budget); code != 0) return code;
        }
        start_taken = false;
        block = BlockReading{};
        if (int code = read_block_rest(port, block, budget); code != 0) {
            return core::note_cause("an answer block began but did not end (bytes but no line end)"), code;
        }
        // A block that overflowed but passes is acknowledged like any other,
        // so that the instrument moves on instead of repeating it.
        if (block_passes(block)) {
            ComWrtByte(port, ACK);
            return 0;
        }
        // Past the exchange's bound no repeat is asked for: nobody would
        // wait for it.
        if (exchange_bound_passed(port)) return TOVRIN_ERR_READ;
        // The block that uses up the limit gets its NAK too.
        ComWrtByte(port, NAK);
        if (serial_state.nak_retry_count >= serial_state.nak_retry_limit)
            return note_naks("bad block check: answer refused with ",
                             serial_state.nak_retry_count + 1),
                   TOVRIN_ERR_NAK_LIMIT;
        ++serial_state.nak_retry_count;
    }
}

}  // namespace tovrin::serial
