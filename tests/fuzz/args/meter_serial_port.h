// The meter on a serial line (serial::set_serial_backend): it acknowledges
// every text frame, answers a poll with the block of the last query's
// answer (MeterAnswers), one block per cooling-curve record, each sent
// after the driver acknowledged the one before, EOT after the last, and
// repeats a block on NAK. The block check follows the driver's frames:
// a text frame with a byte after its ETX has one. Its clock is a FuzzClock:
// a read with nothing to read waits until its deadline, a pause its length,
// any other call a millisecond.
#pragma once

#include <string>
#include <vector>

#include "args/meter_answers.h"
#include "serial/serial_port_backend.h"
#include "support/fuzz_clock.h"

namespace tovrin::fuzz {

class MeterSerialPort final : public serial::SerialPortBackend {
public:
    MeterSerialPort(MeterAnswers& meter, FuzzClock& clock) : meter_(meter), clock_(clock) {}

    // Forgets the line's bytes and the answer not yet sent, and frees what
    // they held (a run ends with as many frees as allocations).
    void reset();

    int open(const char* device_path, int baud_rate, serial::PortHandle& handle) override;
    int configure(serial::PortHandle handle, int baud_rate) override;
    void close(serial::PortHandle handle) override;
    int set_timeout(serial::PortHandle handle, double seconds) override;
    int write(serial::PortHandle handle, const unsigned char* data, std::size_t count,
              serial::Deadline deadline, std::size_t& written) override;
    int read(serial::PortHandle handle, unsigned char* buffer, std::size_t capacity,
             serial::Deadline deadline, std::size_t& received) override;
    bool hung_up(serial::PortHandle) override { return false; }
    int flush_input(serial::PortHandle handle) override;
    void sleep(double seconds) override;
    serial::Deadline now() override { return clock_.instant(); }

private:
    void receive_frame(const std::string& frame);
    // Sends the next record's block, or EOT when none is left.
    void send_next_block();

    MeterAnswers& meter_;
    FuzzClock& clock_;
    std::string line_;                  // sent by the meter, not yet read by the driver
    std::vector<std::string> records_;  // of the answer, not yet sent from next_record_
    std::size_t next_record_ = 0;
    std::string raw_answer_;
    bool raw_pending_ = false;
    std::string block_;  // the block sent last, for a NAK
    bool block_check_ = false;
    serial::PortHandle next_handle_ = 1;
};

}  // namespace tovrin::fuzz
