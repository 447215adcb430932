/*
 * Plays the meter at the far end of a serial line, using a block protocol of STX, ETX, EOT, ACK
 * and NAK. write() interprets what the driver sends and appends the reply to line_, from which
 * read() delivers. A message frame is acknowledged and, if it is a query, fills records_. A later
 * poll frame brings the first block, each ACK the next one and a NAK the same one again, until EOT
 * ends the answer.
 */
#include "args/meter_serial_port.h"

#include <utility>

#include "tovrin.h"

namespace tovrin::fuzz {

namespace {

// Offsets from the EOT that opens a frame: the two characters at 5 tell a poll ("po") from a
// message, whose STX stands at 7.
constexpr std::size_t kSelectAt = 5;
constexpr std::size_t kStxAt = 7;

// STX, the text with CR LF, ETX and, with the check on, the XOR of text and
// ETX with bit 7 set: written here apart from the driver's own code.
std::string answer_block(const std::string& text, bool block_check) {
    std::string body = text + "\r\n" + static_cast<char>(ETX);
    std::string block = static_cast<char>(STX) + body;
    if (block_check) {
        unsigned char check = 0;
        // STX is left out of the check. For the text "0" the bytes 30, 0D, 0A and 03 (hex) give
        // 34, sent as B4; with bit 7 set the check byte cannot equal a control character.
        for (char byte : body) check = static_cast<unsigned char>(check ^ byte);
        block += static_cast<char>(check | 0x80);
    }
    return block;
}

}  // namespace

void MeterSerialPort::reset() {
    std::string().swap(line_);
    std::vector<std::string>().swap(records_);
    next_record_ = 0;
    std::string().swap(raw_answer_);
    raw_pending_ = false;
    std::string().swap(block_);
    block_check_ = false;
}

int MeterSerialPort::open(const char*, int, serial::PortHandle& handle) {
    handle = next_handle_++;
    return 0;
}

int MeterSerialPort::configure(serial::PortHandle, int) {
    return 0;
}

void MeterSerialPort::close(serial::PortHandle) {}

int MeterSerialPort::set_timeout(serial::PortHandle, double) {
    return 0;
}

void MeterSerialPort::send_next_block() {
    if (next_record_ == records_.size()) {
        // With the block forgotten, a NAK after EOT repeats nothing. A poll when there are no
        // records comes straight here.
        block_.clear();
        line_ += static_cast<char>(EOT);
        return;
    }
    block_ = answer_block(records_[next_record_++], block_check_);
    line_ += block_;
}

void MeterSerialPort::receive_frame(const std::string& frame) {
    if (frame.compare(kSelectAt, 2, "po") == 0) {
        // A raw answer goes out once and without framing. It has no records, so a further poll
        // gets EOT.
        if (raw_pending_) {
            line_ += raw_answer_;
            raw_pending_ = false;
            return;
        }
        send_next_block();
        return;
    }
    const std::size_t etx = frame.find(static_cast<char>(ETX), kStxAt + 1);
    if (frame[kStxAt] != STX || etx == std::string::npos) {
        line_ += static_cast<char>(NAK);
        return;
    }
    // A byte after ETX means the driver uses the block check, and the answers then carry one too.
    block_check_ = etx + 1 < frame.size();
    line_ += static_cast<char>(ACK);
    const std::string text = frame.substr(kStxAt + 1, etx - kStxAt - 1);
    // Each accepted message drops what was left of the previous answer, even when it is a command
    // and brings no new one.
    records_.clear();
    next_record_ = 0;
    raw_pending_ = false;
    if (!MeterAnswers::is_query(text)) return;
    MeterAnswer answer = meter_.answer(text);
    raw_pending_ = answer.raw;
    raw_answer_ = std::move(answer.raw_bytes);
    records_ = std::move(answer.records);
}

int MeterSerialPort::write(serial::PortHandle, const unsigned char* data, std::size_t count,
                           serial::Deadline, std::size_t& written) {
    clock_.advance(kCallTime);
    const std::string bytes(reinterpret_cast<const char*>(data), count);
    written = count;
    if (bytes.size() == 1 && bytes[0] == ACK) {
        send_next_block();
    } else if (bytes.size() == 1 && bytes[0] == NAK) {
        line_ += block_;
    } else if (bytes.size() > kStxAt && bytes[0] == EOT) {
        receive_frame(bytes);
    }
    return 0;
}

int MeterSerialPort::read(serial::PortHandle, unsigned char* buffer, std::size_t capacity,
                          serial::Deadline deadline, std::size_t& received) {
    clock_.advance(kCallTime);
    received = line_.size() < capacity ? line_.size() : capacity;
    if (received == 0) {
        // Nothing can arrive while the driver waits, so the clock jumps to the deadline and the
        // time-out costs no real time.
        clock_.advance_to(deadline);
        return TOVRIN_COM_ERR_TIMEOUT;
    }
    line_.copy(reinterpret_cast<char*>(buffer), received);
    line_.erase(0, received);
    return 0;
}

int MeterSerialPort::flush_input(serial::PortHandle) {
    // Drops the undelivered bytes alone; the records and the last block remain, so the driver can
    // still ask for them with ACK or NAK.
    line_.clear();
    return 0;
}

void MeterSerialPort::sleep(double seconds) {
    clock_.advance_seconds(seconds);
}

}  // namespace tovrin::fuzz
