#include "support/fake_serial_port.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "instrument/process_reset.h"
#include "serial/serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {

namespace {
std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

unsigned char xor_with_etx(std::string_view text) {
    unsigned char check = ETX;
    for (char byte : text) check = static_cast<unsigned char>(check ^ byte);
    return static_cast<unsigned char>(check | 0x80);
}
}  // namespace

int FakeSerialPort::take_failure(const std::string& operation) {
    auto failure = failures_.find(operation);
    if (failure == failures_.end()) return 0;
    if (--failure->second.calls_left > 0) return 0;
    int code = failure->second.code;
    failures_.erase(failure);
    return code;
}

int FakeSerialPort::open(const char* device_path, int baud_rate, serial::PortHandle& handle) {
    calls.push_back("open " + std::string(device_path) + " " + std::to_string(baud_rate));
    if (int code = take_failure("open"); code != 0) return code;
    handle = next_handle_++;
    ++open_handles;
    return 0;
}

int FakeSerialPort::configure(serial::PortHandle, int baud_rate) {
    calls.push_back("configure " + std::to_string(baud_rate));
    return take_failure("configure");
}

void FakeSerialPort::close(serial::PortHandle) {
    calls.push_back("close");
    --open_handles;
}

int FakeSerialPort::set_timeout(serial::PortHandle, double seconds) {
    calls.push_back("timeout " + number_text(seconds));
    return take_failure("timeout");
}

int FakeSerialPort::write(serial::PortHandle, const unsigned char* data, std::size_t count,
                          serial::Deadline, std::size_t& written) {
    calls.push_back("write");
    std::string bytes(reinterpret_cast<const char*>(data), count);
    writes.push_back(bytes);
    written = 0;
    if (int code = take_failure("write"); code != 0) return code;
    written = count;
    if (on_write_paced) {
        arrive(on_write_paced(bytes));
    } else if (on_write) {
        input += on_write(bytes);
    } else if (!replies.empty()) {
        input += replies.front();
        replies.pop_front();
    }
    return 0;
}

int FakeSerialPort::read(serial::PortHandle, unsigned char* buffer, std::size_t capacity,
                         serial::Deadline deadline, std::size_t& received) {
    ++read_calls;
    received = 0;
    if (int code = take_failure("read"); code != 0) return code;
    take_arrivals();
    if (input.empty()) {
        // Waits: for the next arrival if it comes in time, else to the end.
        if (arrivals_.empty() || arrivals_.front().at > deadline) {
            now_ = std::max(now_, deadline);
            return TOVRIN_COM_ERR_TIMEOUT;
        }
        now_ = std::max(now_, arrivals_.front().at);
        take_arrivals();
    }
    received = std::min(capacity, input.size());
    std::copy_n(input.begin(), received, buffer);
    input.erase(0, received);
    return 0;
}

int FakeSerialPort::flush_input(serial::PortHandle) {
    calls.push_back("flush");
    take_arrivals();
    input.clear();
    return take_failure("flush");
}

void FakeSerialPort::sleep(double seconds) {
    calls.push_back("sleep " + number_text(seconds));
    now_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

void FakeSerialPort::arrive(const std::vector<Piece>& pieces) {
    serial::Deadline at = now_;
    for (const Piece& piece : pieces) {
        at += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(piece.delay_seconds));
        // Later pieces never overtake earlier ones.
        if (!arrivals_.empty() && arrivals_.back().at > at) at = arrivals_.back().at;
        arrivals_.push_back(Arrival{.at = at, .bytes = piece.bytes});
    }
}

void FakeSerialPort::take_arrivals() {
    while (!arrivals_.empty() && arrivals_.front().at <= now_) {
        input += arrivals_.front().bytes;
        arrivals_.pop_front();
    }
}

double FakeSerialPort::elapsed() const {
    return std::chrono::duration<double>(now_ - start_).count();
}

std::vector<std::string> FakeSerialPort::calls_starting(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& call : calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) result.push_back(call);
    }
    return result;
}

void ScriptedMeter::attach(FakeSerialPort& port) {
    port.on_write = [this](const std::string& written) { return respond(written); };
}

std::string ScriptedMeter::respond(const std::string& written) {
    const std::string eot(1, EOT);
    if (written == std::string(1, ACK)) {
        pending_block_.clear();
        return eot;
    }
    if (written == std::string(1, NAK)) return pending_block_;
    if (written.size() < 8 || written[0] != EOT) return "";
    std::string select = written.substr(5, 2);
    if (select == "po") return pending_block_.empty() ? eot : pending_block_;
    // A text frame: STX at 7, the text, ETX (and the block check).
    std::size_t end = written.find(static_cast<char>(ETX), 8);
    if (end == std::string::npos) return std::string(1, NAK);
    std::string text = written.substr(8, end - 8);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    texts.push_back(text);
    auto answer = answers.find(text);
    pending_block_.clear();
    if (!text.empty() && text.back() == '?') {
        std::string reply = answer == answers.end() ? "" : answer->second;
        pending_block_ = answer_block(reply + "\r\n", block_check);
    }
    return std::string(1, ACK);
}

std::string answer_block(std::string_view text, bool with_bcc) {
    std::string block = "\x02" + std::string(text) + "\x03";
    if (with_bcc) block += static_cast<char>(xor_with_etx(text));
    return block;
}

std::string corrupt_block(std::string_view text) {
    std::string block = "\x02" + std::string(text) + "\x03";
    block += static_cast<char>(xor_with_etx(text) ^ 0x01);
    return block;
}

std::string visible(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        unsigned char value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F) {
            text += byte;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "<%02X>", value);
            text += code;
        }
    }
    return text;
}

void FakePortTest::SetUp() {
    instrument::reset_process_state();
    serial::set_serial_backend(&port);
}

void FakePortTest::TearDown() {
    // Closes what is still open through the fake, which is still alive.
    instrument::reset_process_state();
    serial::set_serial_backend(nullptr);
}

}  // namespace tovrin::testing
