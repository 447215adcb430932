#include "comm/serial_protocol.h"

#include <cstring>

#include "comm/serial_port.h"
#include "comm/serial_slots.h"
#include "core/driver_state.h"

namespace tovrin::comm {

using core::state;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// EOT, four address digits, two select letters.
constexpr std::size_t kFrameHeaderSize = 7;

// The frame header shared by both frame kinds.
void put_header(char* out, int groupAddress, int userAddress, const char* selectCode) {
    out[0] = EOT;
    out[1] = out[2] = address_digit(groupAddress);
    out[3] = out[4] = address_digit(userAddress);
    out[5] = selectCode[0];
    out[6] = selectCode[1];
}

}  // namespace

char address_digit(int address) {
    return kHexDigits[address & 0x0F];
}

unsigned char block_check_char(std::string_view text_with_etx) {
    unsigned int check = 0;
    for (char byte : text_with_etx) check ^= static_cast<unsigned char>(byte);
    return static_cast<unsigned char>(check | 0x80U);
}

std::size_t encode_frame(const TextFrame& frame, char* out, std::size_t capacity) {
    std::size_t length = kFrameHeaderSize + 1 + frame.text.size() + 1;
    if (frame.with_block_check) ++length;
    if (length > capacity) return 0;
    put_header(out, frame.groupAddress, frame.userAddress, frame.selectCode);
    out[kFrameHeaderSize] = STX;
    char* text = out + kFrameHeaderSize + 1;
    std::memcpy(text, frame.text.data(), frame.text.size());
    text[frame.text.size()] = ETX;
    if (frame.with_block_check) {
        // The check covers the text and its ETX only.
        text[frame.text.size() + 1] =
            static_cast<char>(block_check_char({text, frame.text.size() + 1}));
    }
    return length;
}

std::size_t encode_frame(const PollFrame& frame, char* out, std::size_t capacity) {
    constexpr std::size_t kLength = kFrameHeaderSize + 1;
    if (kLength > capacity) return 0;
    put_header(out, frame.groupAddress, frame.userAddress, frame.selectCode);
    out[kFrameHeaderSize] = ENQ;
    return kLength;
}

bool block_check_passes(const AnswerBlock& block) {
    return block.received_bcc < 0 || block.received_bcc == block_check_char(block.text_with_etx);
}

void hand_back_answer(const AnswerBlock& block, char* answer, std::size_t answer_size) {
    if (answer_size == 0) return;
    std::size_t text_length = block.text_with_etx.empty() ? 0 : block.text_with_etx.size() - 1;
    // The instrument closes every answer with a two-character line end.
    std::size_t kept = text_length >= 2 ? text_length - 2 : 0;
    if (kept > answer_size - 1) kept = answer_size - 1;
    std::memcpy(answer, block.text_with_etx.data(), kept);
    answer[kept] = '\0';
}

int serial_send_frame(int slot, const char* selectCode, std::string_view text) {
    const core::SerialSlot* entry = open_serial_slot(slot);
    if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
    std::size_t length =
        text.empty() ? encode_frame(PollFrame{.groupAddress = entry->groupAddress,
                                              .userAddress = entry->userAddress,
                                              .selectCode = selectCode},
                                    state.frame_buffer, sizeof state.frame_buffer)
                     : encode_frame(TextFrame{.groupAddress = entry->groupAddress,
                                              .userAddress = entry->userAddress,
                                              .selectCode = selectCode,
                                              .text = text,
                                              .with_block_check = state.block_check_enabled == 1},
                                    state.frame_buffer, sizeof state.frame_buffer);
    if (length == 0) return TOVRIN_ERR_WRITE;  // longer than any message the exchange hands over
    ComWrt(entry->comPort, state.frame_buffer, static_cast<int>(length));
    return GetRs232Err() != 0 ? TOVRIN_ERR_WRITE : 0;
}

int serial_send_message(int slot, const char* selectCode, std::string_view text) {
    const core::SerialSlot* entry = open_serial_slot(slot);
    if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
    int port = entry->comPort;
    // Leftovers of an earlier, broken exchange are not our reply; repeats
    // below keep what arrived meanwhile.
    FlushInQ(port);
    state.nak_retry_count = 0;
    int stray_replies = 0;
    for (;;) {
        int code = serial_send_frame(slot, selectCode, text);
        if (code != 0) return code;
        int reply = ComRdByte(port);
        if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
        Delay(kReplyPauseSeconds);
        switch (reply) {
            case ACK:
                return 0;
            case EOT:
                return TOVRIN_ERR_EOT;
            case NAK:
                if (state.nak_retry_count >= state.nak_retry_limit) return TOVRIN_ERR_NAK_LIMIT;
                ++state.nak_retry_count;
                break;
            default:
                // Line noise: the frame goes again, without counting against
                // the NAK limit, but a line that never stops is given up.
                if (stray_replies == kMaxStrayReplies) return TOVRIN_ERR_NAK_LIMIT;
                ++stray_replies;
                break;
        }
    }
}

int serial_read_block(int slot, char* answer, std::size_t answer_size) {
    const core::SerialSlot* entry = open_serial_slot(slot);
    if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
    int port = entry->comPort;
    state.nak_retry_count = 0;
    for (;;) {
        // Any byte but EOT starts a block (normally STX); a failed read
        // shows in the text read that follows.
        if (ComRdByte(port) == EOT) return TOVRIN_ERR_EOT;
        int length = ComRdTerm(port, state.receive_buffer, kMaxBlockText, ETX);
        if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
        int received_bcc = -1;
        if (state.block_check_enabled == 1) {
            received_bcc = ComRdByte(port);
            if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
        }
        std::size_t text_length = static_cast<std::size_t>(length);
        std::memcpy(state.block_text_buffer, state.receive_buffer, text_length);
        state.block_text_buffer[text_length] = ETX;
        state.block_text_buffer[text_length + 1] = '\0';
        AnswerBlock block{.text_with_etx = {state.block_text_buffer, text_length + 1},
                          .received_bcc = received_bcc};
        if (block_check_passes(block)) {
            ComWrtByte(port, ACK);
            hand_back_answer(block, answer, answer_size);
            return 0;
        }
        // The block that uses up the limit gets its NAK too.
        ComWrtByte(port, NAK);
        if (state.nak_retry_count >= state.nak_retry_limit) return TOVRIN_ERR_NAK_LIMIT;
        ++state.nak_retry_count;
    }
}

int serial_poll_answer(int slot, const char* selectCode, std::string_view text, char* answer) {
    const core::SerialSlot* entry = open_serial_slot(slot);
    if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
    FlushInQ(entry->comPort);
    int code = serial_send_frame(slot, selectCode, text);
    if (code != 0) return code;
    code = serial_read_block(slot, answer);
    if (code != 0) return code;
    // After an acknowledged block the instrument sends the next block or
    // EOT; a single-block answer is over, so the byte is dropped.
    ComRdByte(entry->comPort);
    return 0;
}

}  // namespace tovrin::comm
