// A serial port backend whose every result comes from the front of a fuzz
// input: what the line delivers, in which chunks, and when a call fails.
// It never waits: its clock is a FuzzClock, which a time-out moves on to the
// deadline, a pause by its length and every other call by a millisecond.
//
// Each call takes from the front:
//   open, configure, set_timeout, flush_input   one byte; 1 (mod 16) fails
//            (open: 2 fails as a refused setting too)
//   write    one byte; 1 (mod 16) times out after half the bytes, 2 fails
//   read     one byte r: 0 times out, 0xFF hangs up (or the device failed);
//            else up to r bytes follow, the chunk that has arrived (fewer
//            when the input runs out; none is a time-out)
//   close, sleep   nothing
// Once the input is spent every call that can fail does: the open cannot
// open, reads and writes time out.
#pragma once

#include "serial/serial_port_backend.h"
#include "support/fuzz_clock.h"
#include "support/fuzz_input.h"

namespace tovrin::fuzz {

class FuzzPortBackend final : public serial::SerialPortBackend {
public:
    explicit FuzzPortBackend(FuzzClock& clock) : clock_(clock) {}
    void attach(FuzzInput* input) { input_ = input; }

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
    // The call's control byte modulo 16, or nothing once the input is spent.
    bool take_control(unsigned& control);
    int fallible(int failure_code);

    FuzzClock& clock_;
    FuzzInput* input_ = nullptr;
    serial::PortHandle next_handle_ = 1;
};

}  // namespace tovrin::fuzz
