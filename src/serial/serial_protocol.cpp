#include "serial/serial_protocol.h"

#include <algorithm>
#include <cstring>

#include "core/driver_state.h"
#include "serial/serial_answer_block.h"
#include "serial/serial_failure_causes.h"
#include "serial/serial_port.h"
#include "serial/serial_state.h"

namespace tovrin::serial {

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

// The answer's length without the line end that closes it (its last two
// characters), as far as stored and as fits into size bytes with its zero.
std::size_t answer_length(std::size_t total, std::size_t stored, std::size_t size) {
    std::size_t length = total >= 2 ? total - 2 : 0;
    return std::min({length, stored, size - 1});
}

// An answer collected block by block in block_text_buffer: its text as far
// as the caller's buffer holds it, and the length of all of it.
class CollectedAnswer {
public:
    void add(const BlockReading& block) {
        // Text goes on from what is stored only while nothing was dropped.
        if (stored_ == length_) {
            std::size_t room = kAnswerSize - stored_;
            std::size_t taken = std::min(block.kept, room);
            std::memcpy(serial_state.block_text_buffer + stored_, serial_state.receive_buffer,
                        taken);
            stored_ += taken;
        }
        length_ += block.length;
        overflowed_ = overflowed_ || block.overflowed();
    }

    // The whole answer has arrived. Returns 0 or 241.
    int hand_back(char* answer) const {
        copy_out(answer, answer_length(length_, stored_, kAnswerSize));
        bool too_long = length_ >= 2 && length_ - 2 > kAnswerSize - 1;
        return overflowed_ || too_long ? TOVRIN_ERR_ANSWER_TOO_LONG : 0;
    }

    // A read failed before the answer's end: what was accepted, without a
    // line end (none has come). Returns 231.
    int hand_back_accepted(char* answer) const {
        copy_out(answer, std::min(stored_, kAnswerSize - 1));
        return TOVRIN_ERR_READ;
    }

private:
    static constexpr std::size_t kAnswerSize = tovrin_MAX_CMD;
    static_assert(kAnswerSize <= sizeof serial_state.block_text_buffer);

    void copy_out(char* answer, std::size_t length) const {
        std::memcpy(answer, serial_state.block_text_buffer, length);
        answer[length] = '\0';
    }

    std::size_t stored_ = 0;
    std::size_t length_ = 0;
    bool overflowed_ = false;
};

}  // namespace

void settle_line(int port) {
    double quiet = std::min(com_port_timeout(port), kQuietIntervalSeconds);
    drain_until_quiet(port, quiet, kSettleLimitSeconds);
}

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

bool holds_reserved_byte(std::string_view text) {
    constexpr unsigned char kReserved[] = {STX, ETX, EOT, ENQ, ACK, NAK};
    return std::any_of(text.begin(), text.end(), [&](char byte) {
        return std::find(std::begin(kReserved), std::end(kReserved),
                         static_cast<unsigned char>(byte)) != std::end(kReserved);
    });
}

double exchange_bound_seconds(double timeout_seconds) {
    return kExchangeTimeouts * timeout_seconds + kExchangeAllowanceSeconds;
}

ExchangeBound::ExchangeBound(const SerialSlot& slot) : port_(slot.comPort) {
    start_exchange_bound(port_, exchange_bound_seconds(com_port_timeout(port_)));
}

ExchangeBound::~ExchangeBound() {
    end_exchange_bound(port_);
}

int serial_send_frame(const SerialSlot& slot, const char* selectCode, std::string_view text) {
    std::size_t length =
        text.empty()
            ? encode_frame(PollFrame{.groupAddress = slot.groupAddress,
                                     .userAddress = slot.userAddress,
                                     .selectCode = selectCode},
                           serial_state.frame_buffer, sizeof serial_state.frame_buffer)
            : encode_frame(TextFrame{.groupAddress = slot.groupAddress,
                                     .userAddress = slot.userAddress,
                                     .selectCode = selectCode,
                                     .text = text,
                                     .with_block_check = serial_state.block_check_enabled == 1},
                           serial_state.frame_buffer, sizeof serial_state.frame_buffer);
    if (length == 0) return TOVRIN_ERR_WRITE;  // longer than any message the exchange hands over
    ComWrt(slot.comPort, serial_state.frame_buffer, static_cast<int>(length));
    return GetRs232Err() != 0 ? TOVRIN_ERR_WRITE : 0;
}

int serial_send_message(const SerialSlot& slot, const char* selectCode, std::string_view text) {
    int port = slot.comPort;
    // Leftovers of an earlier, broken exchange are not our reply; repeats
    // below keep what arrived meanwhile.
    FlushInQ(port);
    serial_state.nak_retry_count = 0;
    int stray_replies = 0;
    for (;;) {
        int code = serial_send_frame(slot, selectCode, text);
        if (code != 0) return code;
        int reply = ComRdByte(port);
        if (GetRs232Err() != 0) return TOVRIN_ERR_READ;
        // Line noise is not the reply: the real one may still follow it
        // (a late byte of an earlier reply can come just before our ACK),
        // and a repeat would hand the instrument the frame twice. The
        // frame goes again only when nothing follows within the time-out,
        // without counting against the NAK limit, but a line that never
        // stops is given up.
        for (;;) {
            Delay(kReplyPauseSeconds);
            if (reply == ACK || reply == NAK || reply == EOT) break;
            if (stray_replies == kMaxStrayReplies) return TOVRIN_ERR_NAK_LIMIT;
            ++stray_replies;
            reply = ComRdByte(port);
            if (GetRs232Err() != 0) break;
        }
        switch (reply) {
            case ACK:
                return 0;
            case EOT:
                return TOVRIN_ERR_EOT;
            case NAK:
                if (serial_state.nak_retry_count >= serial_state.nak_retry_limit)
                    return note_naks("the meter refused the frame with ",
                                     serial_state.nak_retry_count + 1),
                           TOVRIN_ERR_NAK_LIMIT;
                ++serial_state.nak_retry_count;
                break;
            default:
                break;  // noise and nothing after it
        }
        // No repeat once the exchange's bound has passed.
        if (exchange_bound_passed(port)) return TOVRIN_ERR_READ;
    }
}

int serial_read_block(const SerialSlot& slot, char* answer, std::size_t answer_size) {
    BlockReading block;
    AnswerBudget budget{.bytes_left = kMaxAnswerBytes};
    int code = receive_answer_block(slot.comPort, false, block, budget);
    if (code != 0) return code;
    if (answer_size > 0) {
        std::size_t length = answer_length(block.length, block.kept, answer_size);
        std::memcpy(answer, serial_state.receive_buffer, length);
        answer[length] = '\0';
    }
    return block.overflowed() ? TOVRIN_ERR_ANSWER_TOO_LONG : 0;
}

int serial_poll_answer(const SerialSlot& slot, const char* selectCode, std::string_view text,
                       char* answer) {
    int port = slot.comPort;
    FlushInQ(port);
    int code = serial_send_frame(slot, selectCode, text);
    if (code != 0) return code;
    CollectedAnswer collected;
    AnswerBudget budget{.bytes_left = kMaxAnswerBytes};
    bool start_taken = false;
    for (;;) {
        BlockReading block;
        code = receive_answer_block(port, start_taken, block, budget);
        if (code == TOVRIN_ERR_NAK_LIMIT) settle_line(port);
        if (code == TOVRIN_ERR_READ) return collected.hand_back_accepted(answer);
        if (code != 0) return code;
        collected.add(block);
        // After an acknowledged block the instrument sends the next block or
        // EOT. Anything but STX ends the answer, as EOT does, and is dropped.
        if (ComRdByte(port) != STX) break;
        start_taken = true;
    }
    return collected.hand_back(answer);
}

}  // namespace tovrin::serial
