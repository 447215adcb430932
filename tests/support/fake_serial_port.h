// A scripted serial port backend for exact-wire tests of the port layer, the
// block protocol and the serial open. It records every call and the bytes of
// every write, answers each write with the next scripted reply, and fails
// the operations a test names. It never sleeps and never waits: it keeps a
// clock of its own instead, which a sleep moves on by its length, a read
// that finds nothing moves on to the read's deadline (or to the arrival of
// bytes scheduled before it), and nothing else moves.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "serial/serial_port_backend.h"

namespace tovrin::testing {

// What the fake records when a port opens on its default device
// (/dev/ttyS<n-1>, or \\.\COM<n> on Windows).
inline std::string default_open(int com_port, int baud = 9600) {
    return std::string("open ") + serial::default_serial_device(com_port) + " " +
           std::to_string(baud);
}

class FakeSerialPort : public serial::SerialPortBackend {
public:
    // Every call in order: "open /dev/ttyS0 9600", "configure 19200",
    // "close", "timeout 2", "write", "flush", "sleep 0.01".
    std::vector<std::string> calls;
    // The bytes of every write call, one entry per call.
    std::vector<std::string> writes;

    // Bytes that have arrived and not been read yet.
    std::string input;
    // Each write call makes the next reply arrive (appended to input); an
    // empty reply, or none left, means the instrument stays silent.
    std::deque<std::string> replies;
    void reply(std::string bytes) { replies.push_back(std::move(bytes)); }
    // When set, answers every write instead of replies.
    std::function<std::string(const std::string& written)> on_write;

    // Bytes that arrive later: each piece delay_seconds after the one
    // before it (the first after the write that brought it).
    struct Piece {
        double delay_seconds;
        std::string bytes;
    };
    // When set, answers every write instead of on_write and replies, with
    // pieces that arrive over time: a meter that takes its time.
    std::function<std::vector<Piece>(const std::string& written)> on_write_paced;
    // Schedules pieces from now on, as a reply to a write would be.
    void arrive(const std::vector<Piece>& pieces);

    // Seconds on the fake's clock since the fake was made.
    double elapsed() const;

    // Makes the nth next call of an operation ("open", "configure",
    // "timeout", "write", "read", "flush") fail with code; 1 is the next.
    void fail_next(const std::string& operation, int code, int nth = 1) {
        failures_[operation] = Failure{.calls_left = nth, .code = code};
    }

    // Backend reads that delivered bytes or timed out.
    int read_calls = 0;
    // Handles opened and not yet closed.
    int open_handles = 0;

    int open(const char* device_path, int baud_rate, serial::PortHandle& handle) override;
    int configure(serial::PortHandle handle, int baud_rate) override;
    void close(serial::PortHandle handle) override;
    int set_timeout(serial::PortHandle handle, double seconds) override;
    int write(serial::PortHandle handle, const unsigned char* data, std::size_t count,
              serial::Deadline deadline, std::size_t& written) override;
    int read(serial::PortHandle handle, unsigned char* buffer, std::size_t capacity,
             serial::Deadline deadline, std::size_t& received) override;
    // The device has gone away under its handle while set (a pty whose
    // other side closed). Asking is no call on the line: not recorded.
    bool line_hung_up = false;
    bool hung_up(serial::PortHandle) override { return line_hung_up; }
    int flush_input(serial::PortHandle handle) override;
    void sleep(double seconds) override;
    serial::Deadline now() override { return now_; }

    // Calls whose text starts with prefix.
    std::vector<std::string> calls_starting(const std::string& prefix) const;

private:
    struct Failure {
        int calls_left;
        int code;
    };
    struct Arrival {
        serial::Deadline at;
        std::string bytes;
    };
    int take_failure(const std::string& operation);
    // Moves what has arrived by now from the schedule to input.
    void take_arrivals();
    std::map<std::string, Failure> failures_;
    serial::PortHandle next_handle_ = 100;
    // Far from the clock's zero, so that no deadline before it overflows.
    const serial::Deadline start_ = serial::Deadline{} + std::chrono::hours(24);
    serial::Deadline now_ = start_;
    std::deque<Arrival> arrivals_;  // in order of arrival
};

// Plays the instrument's side of the block protocol on the fake port:
// acknowledges every text frame and records its text, answers a poll with
// the block of the last query's scripted answer, and sends EOT once the
// driver has acknowledged it (a NAK gets the block again).
class ScriptedMeter {
public:
    // The text of every frame received, without its line feed.
    std::vector<std::string> texts;
    // Answer texts per query; the meter adds CR LF. Unscripted queries get
    // an empty answer.
    std::map<std::string, std::string> answers;
    bool block_check = true;

    void attach(FakeSerialPort& port);
    std::string respond(const std::string& written);

private:
    std::string pending_block_;
};

// The bytes an instrument sends for an answer block: STX, text, ETX and,
// when with_bcc, the block check character (computed here, independently of
// the driver).
std::string answer_block(std::string_view text, bool with_bcc);
// The same with a block check character that is certainly wrong.
std::string corrupt_block(std::string_view text);

// Printable form of bytes for failure messages: control bytes as <02>.
std::string visible(std::string_view bytes);

// Every test starts from the state at load with the fake port in place and
// leaves nothing open behind.
class FakePortTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeSerialPort port;
};

}  // namespace tovrin::testing
